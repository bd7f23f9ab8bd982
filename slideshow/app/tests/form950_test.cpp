/*
 * Runs the slide-show window against real folders of small pictures and checks what it loads,
 * shows, reports and ends. Each test fills a temporary folder and then builds the form, whose
 * constructor already checks the arguments, lists the folder and loads the first picture. The end
 * catcher and the scripted messages must therefore exist before the form does. Tests then step the
 * show by calling ShowNextPicture themselves, often with the view in manual mode so that a
 * transition stays running. A fixed seed makes the random choices repeatable.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimerEvent>

#include "common/launch_token.h"
#include "platform/jpeg/tests/orientedjpeg.h"
#include "slideshow/app/form950.h"
#include "tests/support/testsupport.h"

using namespace slidora;

namespace {

// Replaces the program's end with a counter for the life of a test.
struct EndCatcher {
    int ends = 0;
    std::function<void()> saved;
    EndCatcher() : saved(TForm950::EndProgramHandler()) {
        // The handler holds a pointer to this object, so it must be taken out again before the
        // object goes.
        TForm950::EndProgramHandler() = [this] { ++ends; };
    }
    // Restoring the saved handler lets catchers nest: an inner one counts alone while it lives,
    // then hands back to the outer one.
    ~EndCatcher() { TForm950::EndProgramHandler() = saved; }
};

const QString kToken = QString::fromLatin1(lx::kLaunchToken);

// The assertion leaves only this helper when saving fails; the calling test is marked as failed
// but goes on.
void WriteBmp(const QString& path, QColor c, int w = 32, int h = 24) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    // The format is named, so the file holds BMP data whatever the case of its extension.
    ASSERT_TRUE(img.save(path, "BMP"));
}

// QFile::copy does not overwrite, so the target name must be new in the folder.
void CopyPhoto(const QString& name, const QString& to) { ASSERT_TRUE(QFile::copy(lx::test::photo(name), to)); }

}  // namespace

// The rows show the order of the checks: no arguments has its own message, a bad token is refused
// next, and the folder is looked at with the right token. The token must match exactly, in case
// and in spaces, while the folder argument is trimmed.
TEST(Form950, CommandLineChecks) {
    lx::test::TempDir tmp;
    // The accepted folder needs a readable picture, or it would end with the message about no
    // photos. The same file also serves as a path that exists but is not a folder.
    WriteBmp(tmp.file("a.bmp"), Qt::red);
    struct Case {
        QStringList args;
        QString message;  // empty: accepted
    } cases[] = {
        {{}, "Ez a program önmagában nem futtatható !!!"},
        {{tmp.path()}, "Hibás paraméterezés !!!"},
        {{tmp.path(), "wrong"}, "Hibás paraméterezés !!!"},
        {{tmp.path(), kToken.toLower()}, "Hibás paraméterezés !!!"},
        {{tmp.path(), kToken + " "}, "Hibás paraméterezés !!!"},
        {{tmp.path() + "/nincs", kToken}, "Könyvtár nem található !!!"},
        {{tmp.file("a.bmp"), kToken}, "Könyvtár nem található !!!"},
        {{tmp.path(), kToken}, ""},
        {{"  " + tmp.path() + "/\t", kToken, "extra", "more"}, ""},  // trimmed, trailing separator, extras ignored
        {{" ", kToken}, ""},                                         // empty folder argument: nothing to show
    };
    for (const Case& c : cases) {
        // Both helpers are made anew for each row, so a count or a box from one row cannot hide a
        // failure in the next.
        EndCatcher end;
        lx::test::ScriptedMessages msgs;
        if (!c.message.isEmpty()) msgs.expect(lx::MsgKind::Error, c.message);
        TForm950 form(c.args, 1u);
        // Nothing pending means that the expected box was really shown; a refusal must also end
        // the program exactly once.
        EXPECT_EQ(msgs.pending(), 0) << c.args.join('|').toStdString();
        EXPECT_EQ(end.ends, c.message.isEmpty() ? 0 : 1) << c.args.join('|').toStdString();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_EQ(msgs.shown()[0].caption, "Hiba történt:");
            // A refused form is still a complete object, but with nothing listed and no timer that
            // could start a show.
            EXPECT_TRUE(form.PictureList().isEmpty());
            EXPECT_FALSE(form.DisplayTimer().isActive());
        }
    }
}

TEST(Form950, FolderListingAndStart) {
    lx::test::TempDir tmp;
    // The upper-case extension checks that matching ignores case and that the listed name keeps
    // its spelling.
    WriteBmp(tmp.file("one.BMP"), Qt::red);
    // Each temporary QFile leaves an empty file behind. The contents do not matter, because these
    // names must be left out by their extension alone.
    QFile(tmp.file("notes.txt")).open(QIODevice::WriteOnly);
    QFile(tmp.file("pic.png")).open(QIODevice::WriteOnly);
    QFile(tmp.file("draw.wmf")).open(QIODevice::WriteOnly);
    // This file and the folder below have a picture's extension, so they must be left out for
    // being hidden and for being a directory.
    QFile(tmp.file(".hidden.jpg")).open(QIODevice::WriteOnly);
    QDir(tmp.path()).mkdir("sub.jpg");
    EndCatcher end;
    lx::test::ScriptedMessages msgs;
    TForm950 form({tmp.path() + "/", kToken}, 5u);
    EXPECT_EQ(form.PictureList(), QStringList{"one.BMP"});
    EXPECT_EQ(form.FolderPath(), tmp.path());
    // The constructor has already chosen and loaded the picture for the first transition, before
    // any call to ShowNextPicture.
    EXPECT_EQ(form.NextName(), "one.BMP");
    EXPECT_FALSE(form.TransitionView()->IsPictureEmpty());
    EXPECT_TRUE(form.DisplayTimer().isActive());
    EXPECT_EQ(form.DisplayTimer().interval(), 1000);
    EXPECT_EQ(end.ends, 0);
    // The window's settings of the transition control.
    TTransitionView* v = form.TransitionView();
    EXPECT_EQ(v->Step(), 3);
    EXPECT_EQ(v->Delay(), 30);
    EXPECT_TRUE(v->ExactTiming() && v->Center() && v->Proportional() && v->Threaded() && v->OverDraw());
    EXPECT_EQ(v->FrameWidth(), 1);
    // Style 0 means that no transition has been chosen yet; ShowNextPicture sets one from 1
    // upwards.
    EXPECT_EQ(v->Style(), 0);

    // A folder with nothing of the listed kinds.
    lx::test::TempDir other;
    QFile(other.file("pic.png")).open(QIODevice::WriteOnly);
    QFile(other.file("scan.tif")).open(QIODevice::WriteOnly);
    // This catcher takes over from the first, so the end of the second form is counted here and
    // not in the earlier counter.
    EndCatcher end2;
    lx::test::ScriptedMessages msgs2;
    msgs2.expect(lx::MsgKind::Error, "A könyvtárban nincs fotó fájl !!!");
    TForm950 empty({other.path(), kToken}, 5u);
    EXPECT_EQ(end2.ends, 1);
    EXPECT_FALSE(empty.DisplayTimer().isActive());
}

TEST(Form950, TwoPicturesAlternateOnePictureRepeats) {
    lx::test::TempDir tmp;
    WriteBmp(tmp.file("a.bmp"), Qt::red);
    CopyPhoto("DSCN0010.jpg", tmp.file("b.jpg"));
    EndCatcher end;
    lx::test::ScriptedMessages msgs;
    TForm950 form({tmp.path(), kToken}, 12345u);
    form.TransitionView()->SetManual(true);  // keep every transition at its start; we only watch the picks
    QStringList shown;
    // With two pictures the next one must differ from the one on screen, so the names have to
    // alternate whatever the generator gives. Twelve rounds make a chance pass of a plain random
    // pick unlikely.
    for (int i = 0; i < 12; ++i) {
        form.ShowNextPicture();
        shown << form.ShownName();
        EXPECT_NE(form.NextName(), form.ShownName());  // the preloaded picture is always the other one
        EXPECT_GE(form.TransitionView()->Style(), 1);
    }
    for (int i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
    EXPECT_EQ(end.ends, 0);

    lx::test::TempDir single;
    WriteBmp(single.file("only.bmp"), Qt::green);
    // With a single picture there is no other to choose, so the rule against repeats must give way
    // instead of stopping the show.
    TForm950 one({single.path(), kToken}, 7u);
    one.TransitionView()->SetManual(true);
    for (int i = 0; i < 3; ++i) {
        one.ShowNextPicture();
        EXPECT_EQ(one.ShownName(), "only.bmp");
        // Going from a picture to itself still starts a real transition.
        EXPECT_TRUE(one.TransitionView()->Busy());
    }
}

TEST(Form950, UnreadablePicturesAreSkippedAndDropped) {
    lx::test::TempDir tmp;
    CopyPhoto("DSCN0010.jpg", tmp.file("good1.jpg"));
    WriteBmp(tmp.file("good2.bmp"), Qt::blue);
    {
        QFile bad(tmp.file("bad.jpg"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // The data begins like a JPEG, so neither the extension nor the first bytes give it away.
        // The length 24 is the 23 written bytes and the closing zero of the literal.
        bad.write(QByteArray("\xFF\xD8\xFF\xE0 this is no picture", 24));
    }
    {
        QFile trunc(tmp.file("cut.jpg"));
        QFile src(lx::test::photo("DSCN0010.jpg"));
        ASSERT_TRUE(src.open(QIODevice::ReadOnly) && trunc.open(QIODevice::WriteOnly));
        // The first 300 bytes of a real photo give a proper beginning that breaks off, a different
        // failure from the garbage above.
        trunc.write(src.read(300));
    }
    EndCatcher end;
    lx::test::ScriptedMessages msgs;  // no box may appear
    TForm950 form({tmp.path(), kToken}, 99u);
    form.TransitionView()->SetManual(true);
    for (int i = 0; i < 10; ++i) {
        form.ShowNextPicture();
        EXPECT_TRUE(form.ShownName() == "good1.jpg" || form.ShownName() == "good2.bmp")
            << form.ShownName().toStdString();
    }
    EXPECT_FALSE(form.PictureList().contains("bad.jpg"));
    EXPECT_EQ(end.ends, 0);

    // A picture removed while the show runs is dropped too; when none is readable the show ends.
    ASSERT_TRUE(QFile::remove(tmp.file("good1.jpg")));
    ASSERT_TRUE(QFile::remove(tmp.file("good2.bmp")));
    // The box is expected only from here on; one shown during the ten rounds above would have had
    // no matching expectation.
    msgs.expect(lx::MsgKind::Error, "A könyvtárban nincs fotó fájl !!!");
    // The picture loaded in advance can still be shown after its file is gone, so the end may take
    // more than one call. The loop stops at the first end, so that it is not counted twice.
    for (int i = 0; i < 3 && end.ends == 0; ++i) form.ShowNextPicture();
    EXPECT_EQ(end.ends, 1);
    EXPECT_TRUE(form.PictureList().isEmpty());
    EXPECT_FALSE(form.DisplayTimer().isActive());
}

TEST(Form950, FullScreenAndKeys) {
    lx::test::TempDir tmp;
    WriteBmp(tmp.file("a.bmp"), Qt::red);
    EndCatcher end;
    lx::test::ScriptedMessages msgs;
    TForm950 form({tmp.path(), kToken}, 3u);
    form.show();
    TTransitionView* v = form.TransitionView();
    // Full screen makes the view a top-level window of its own, without frame or background
    // pattern.
    form.SetFullScreen(true);
    EXPECT_TRUE(v->isWindow());
    EXPECT_EQ(v->FrameWidth(), 0);
    EXPECT_EQ(v->BgMode(), bmNone);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the view and not to the form, yet the form has to act on it. In full screen
    // Esc only returns to the window.
    QCoreApplication::sendEvent(v, &esc);
    EXPECT_FALSE(form.IsFullScreen());
    EXPECT_FALSE(v->isWindow());
    // The view must come back as a child of the form, with its frame and tiled background
    // restored.
    EXPECT_EQ(v->parentWidget(), &form);
    EXPECT_EQ(v->FrameWidth(), 1);
    EXPECT_EQ(v->BgMode(), bmTiled);
    EXPECT_EQ(end.ends, 0);
    // Esc in the window, or any other key, ends the program.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(v, &key);
    EXPECT_EQ(end.ends, 1);
}

TEST(Form950, FitSizeKeepsTheShape) {
    struct Case {
        QSize size, box, fitted;
    } cases[] = {
        {{6000, 4000}, {1920, 1080}, {1620, 1080}},  // the height limits it
        {{4000, 6000}, {1920, 1080}, {720, 1080}},
        {{6000, 2000}, {1920, 1080}, {1920, 640}},   // the width limits it
        {{1000, 750}, {300, 200}, {267, 200}},       // 266.7 rounds to 267
        {{1920, 1080}, {1920, 1080}, {1920, 1080}},  // fits: unchanged
        {{800, 600}, {1920, 1080}, {800, 600}},
        {{5000, 1}, {1920, 1080}, {1920, 1}},  // never below one pixel
        {{640, 480}, {}, {640, 480}},          // no box: unchanged
    };
    // The smaller of the two side ratios decides. For 6000x4000 in 1920x1080 they are 0.32 and
    // 0.27, so the width becomes 6000 * 0.27 = 1620. For 5000x1 the height would be 0.384 and is
    // raised to 1.
    for (const Case& c : cases)
        EXPECT_EQ(TForm950::FitSize(c.size, c.box), c.fitted) << c.size.width() << "x" << c.size.height();
}

// A camera JPEG is shown upright, decoded no larger than the screen needs.
TEST(Form950, JpegPicturesAreShownUprightAtTheSizeTheyNeed) {
    // Without the tool the whole test is skipped, including the part about the large picture.
    if (lx::test::exiftoolPath().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
    lx::test::TempDir tmp;
    const QSize upright(1000, 750);
    auto name = [](int o) { return QStringLiteral("o%1.jpg").arg(o); };
    QString why;
    ASSERT_TRUE(lx::test::writeOrientedJpegs(tmp.path(), upright, name, &why)) << why.toStdString();
    // The values 1 to 8 are all the EXIF orientations. From 5 on the sides are swapped in the
    // file, so a 1000x750 picture is stored as 750x1000.
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QString path = tmp.file(name(o));
        const QImage whole = TForm950::LoadPictureFile(path);
        EXPECT_EQ(whole.size(), upright);
        EXPECT_TRUE(lx::test::isUpright(whole));
        // The box applies to the upright shape. Fitting the stored 750x1000 first would give
        // 150x200 and, once turned, 200x150 instead of 267x200.
        const QImage fitted = TForm950::LoadPictureFile(path, nullptr, QSize(300, 200));
        EXPECT_EQ(fitted.size(), QSize(267, 200));
        EXPECT_TRUE(lx::test::isUpright(fitted));
    }

    // The window gives the transition control a picture that fits its screen.
    lx::test::TempDir show;
    QImage big(3600, 2400, QImage::Format_RGB32);
    big.fill(qRgb(20, 120, 200));
    ASSERT_TRUE(lx::jpeg::encodeFile(big, show.file("big.jpg"), 80));
    EndCatcher end;
    lx::test::ScriptedMessages msgs;
    TForm950 form({show.path(), kToken}, 1u);
    const QSize screen = form.ShowSize();
    ASSERT_FALSE(screen.isEmpty());
    // At least one side must be larger than the screen, or the picture would pass unscaled and the
    // size check would prove nothing.
    ASSERT_TRUE(screen.width() < 3600 || screen.height() < 2400) << "a screen this large needs a larger test picture";
    EXPECT_EQ(form.TransitionView()->Picture().size(), TForm950::FitSize(QSize(3600, 2400), screen));
    // One flat colour survives scaling, so any pixel will do; the tolerance of 8 allows for JPEG
    // loss.
    EXPECT_TRUE(lx::test::nearColour(form.TransitionView()->Picture().pixel(10, 10), qRgb(20, 120, 200), 8));
}

// A failure while a transition starts is reported in Hungarian, never with the exception's text.
TEST(Form950, FailureAtTheStartOfATransitionIsReportedInHungarian) {
    lx::test::TempDir tmp;
    WriteBmp(tmp.file("a.bmp"), Qt::red);
    WriteBmp(tmp.file("b.bmp"), Qt::blue);
    struct Case {
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {[] { throw std::runtime_error("something broke"); }, "Hiba történt a kép megjelenítése közben !!!"},
        {[] { throw std::bad_alloc(); }, "Nincs elég memória a kép megjelenítéséhez !!!"},
    };
    // Running out of memory has its own message, although std::bad_alloc is a std::exception like
    // the other case.
    for (const Case& c : cases) {
        EndCatcher end;
        lx::test::ScriptedMessages msgs;
        TForm950 form({tmp.path(), kToken}, 4u);
        form.TransitionView()->SetManual(true);
        // The window loads the next picture as the transition starts; that is where it fails here.
        form.TransitionView()->OnChange = [&c](TCustomTransitionView*) { c.fail(); };
        msgs.expect(lx::MsgKind::Error, c.message);
        form.ShowNextPicture();
        EXPECT_EQ(msgs.pending(), 0) << c.message.toStdString();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].text, c.message);
        // After the failure no transition is left half running and the timer is stopped, but the
        // program has not ended.
        EXPECT_FALSE(form.TransitionView()->Busy());
        EXPECT_FALSE(form.DisplayTimer().isActive());
        EXPECT_EQ(end.ends, 0);
        // The hook is removed before the form is destroyed, so it cannot throw during the
        // teardown.
        form.TransitionView()->OnChange = nullptr;
    }
}

// A transition that fails as it is stopped, from the display timer or from closing the window, is
// reported in Hungarian and goes no further: the timer leaves the window open with the show halted,
// closing still closes and ends the program.
TEST(Form950, FailureAsATransitionStopsIsReportedNotPassedToQt) {
    lx::test::TempDir tmp;
    WriteBmp(tmp.file("a.bmp"), Qt::red);
    WriteBmp(tmp.file("b.bmp"), Qt::blue);
    struct Case {
        const char* name;
        std::function<void(TForm950&)> act;
        bool closes;
    } cases[] = {
        {"display timer",
         [](TForm950& form) {
             // The timer's own tick, delivered by Qt as the running timer would get it.
             form.DisplayTimer().start();
             // The timer must be running to have an id, and QTimer emits its timeout only for an
             // event with that id. Sending the event directly avoids waiting for the interval.
             QTimerEvent tick(form.DisplayTimer().timerId());
             QCoreApplication::sendEvent(&form.DisplayTimer(), &tick);
         },
         false},
        {"close box", [](TForm950& form) { form.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndCatcher end;
        lx::test::ScriptedMessages msgs;
        TForm950 form({tmp.path(), kToken}, 4u);
        form.show();
        form.TransitionView()->SetManual(true);  // the transition stays running until it is stopped
        form.ShowNextPicture();
        ASSERT_TRUE(form.TransitionView()->Busy());
        // The hook is set once the transition runs, so the exception can come only from the stop
        // that the case brings about.
        form.TransitionView()->OnStop = [](TCustomTransitionView*) { throw std::runtime_error("stop failed"); };
        msgs.expect(lx::MsgKind::Error, "Hiba történt a kép megjelenítése közben !!!");
        c.act(form);
        EXPECT_EQ(msgs.pending(), 0);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].caption, "Hiba történt:");
        EXPECT_FALSE(form.TransitionView()->Busy());
        EXPECT_FALSE(form.DisplayTimer().isActive());
        // The two cases part here: a failed tick keeps the window open, while closing hides it and
        // ends the program once.
        EXPECT_EQ(form.isVisible(), !c.closes);
        EXPECT_EQ(end.ends, c.closes ? 1 : 0);
        form.TransitionView()->OnStop = nullptr;
    }
}

// The photo pages as the recording, modify, delete and view windows lay them out.
#include "forms/photopages.h"

#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString kCoordinate = QStringLiteral("43 Degrees 28 Minutes 6 Seconds");

// True when the entry's text area takes `text` whole (as the style places a line entry's text).
bool showsWhole(QLineEdit* e, const QString& text) {
    // QLineEdit's own way of filling this option is protected, so it is done by hand. initFrom
    // leaves the frame width at zero, and without the next line the text area could come out too
    // wide.
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
    const QRect area =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).marginsRemoved(e->textMargins());
    // Four pixels of the area are kept free of text: a text 200 pixels wide needs an area of at
    // least 204.
    return area.width() - 4 >= e->fontMetrics().horizontalAdvance(text);
}

class PhotoPagesTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        // The fixture's own set-up comes first, since the album is made in the catalog it
        // prepares.
        CatalogTest::SetUp();
        makeAlbum("0042", QStringLiteral("Nyár"),
                  {{{"CIM", "Part"}, {"FOTOAZ", "0000001"}, {"GPSSZ", kCoordinate}, {"GPSH", kCoordinate}}});
        // Bound pages show the current album's photos, so the album must be current before a page
        // set is built. A failure here keeps the test body from running.
        ASSERT_TRUE(data().SwitchAlbum("0042", QStringLiteral("Nyár")));
    }
};

TEST_F(PhotoPagesTest, PlaceEntriesStandInTheirGroupAndShowACoordinateWhole) {
    struct Mode {
        const char* windows;
        bool stored;  // bound to the album's photo
        // Used only when stored is true; the unbound page set is built without it.
        bool readOnly;
    } modes[] = {{"TForm53", false, false}, {"TForm55", true, false}, {"TForm58, TForm122", true, true}};
    const QStringList place{"Edit35", "Edit36", "Edit37", "Edit47", "Edit39", "Edit40",
                            "Edit41", "Edit42", "Edit43", "Edit44", "Edit45", "Edit46"};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.windows);
        QDialog window;
        auto* tabs = new QTabWidget(&window);
        (new QVBoxLayout(&window))->addWidget(tabs);
        // Owned by the tab control.
        auto* pages = m.stored ? new lx::forms::PhotoPageSet(tabs, data(), QString(), data().dsr_Foto, m.readOnly)
                               : new lx::forms::PhotoPageSet(tabs, data(), QStringLiteral("_tmp"));
        window.setFixedSize(937, 640);  // the windows' width
        // The place page has to be the current one before anything is measured, because a page
        // that was never shown has not been given its final layout.
        tabs->setCurrentIndex(2);
        window.show();
        QApplication::processEvents();

        auto* group = window.findChild<QGroupBox*>(QStringLiteral("GroupBox_Place"));
        if (m.stored) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), QStringLiteral(" Helymeghatározás "));
            for (const QString& name : place)
                EXPECT_TRUE(group->isAncestorOf(pages->entry(name))) << name.toStdString();
        } else {
            // The unbound pages have no such group, so only the width check below applies to them.
            EXPECT_EQ(group, nullptr);
        }
        for (const char* name : {"Edit36", "Edit47"}) {
            auto* e = qobject_cast<QLineEdit*>(pages->entry(QString::fromLatin1(name)));
            // The cast gives null if the entry is not a line entry, and the width check reads
            // through the pointer.
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(showsWhole(e, kCoordinate)) << name << " is " << e->width() << " pixels wide";
        }
    }
}

}  // namespace

// The look-ups of the photo views as a user drives them: a click on the event, camera or lens of
// TForm122, a double-click on the lighting rows of TForm122 and TForm130. Each case checks the
// window opened (and the record it opened on), the messages and the tags the tables are left on.

#include "browse/photolookups.h"
#include "browse/recordview.h"
#include "browse/tableview.h"

#include "data/datamodule.h"
#include "forms/photopages.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

enum class View { Record, Table };
enum class Action { Event, Camera, Optics, Lighting };

struct Message {
    const char* caption;
    const char* text;
};

struct Case {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    View view;
    const char* photo;  // CIM of the photo the view stands on
    Action action;
    const char* broken;  // a table closed before the look-up (its search raises a database error)
    const char* window;  // the window opened, "" for none
    // Read only when a window is expected; the test compares it with the key field of the searched
    // table while that window is open.
    const char* record;  // the key of the record the window opened on
    // In the order they must appear: the texts are scripted before the click, the captions are
    // compared after it.
    std::vector<Message> messages;
};

// GoogleTest finds this overload through the namespace of Case and prints the case name in reports
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The tables a look-up may touch: their record-key field and the tag they stand on before it.
struct Watched {
    const char* table;
    const char* key;
    // Set by SetUp and compared again after the look-up, so one field serves as both the starting
    // state and the expected one.
    const char* tagBefore;
};
const Watched kWatched[] = {
    {"tbl_T_Esem", "MEGNEV", ""},
    {"tbl_T_Kamera", "NEV", "GYARTOPNEV"},
    {"tbl_T_Optika", "NEV", "GYARTOPNEV"},
    {"tbl_T_Rvaku", "NEV", "GYARTOPNEV"},
    {"tbl_T_Svaku", "NEV", "GYARTOPNEV"},
    {"tbl_T_Mufenyl", "NEV", "GYARTOPNEV"},
    {"tbl_T_Egyebvil", "NEV", "GYARTOPNEV"},
};
// Runs parallel to kWatched: the window at an index shows records of the table at the same index.
// A new entry must go into both arrays at the same place, or watchedOf reads the wrong table.
const char* const kWindows[] = {"TForm90", "TForm94", "TForm98", "TForm102", "TForm106", "TForm110", "TForm114"};

// Serves the parameterised test and also the plain TEST_F at the end, which has no parameter.
// GetParam() may therefore be called in the TEST_P body but not in SetUp or goTo.
class PhotoLookupTest : public lx::test::CatalogTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Names are placed so that a hit is never simply the table's first record.
        addRows("T_Esem", {{{"MEGNEV", S("Ballagás")}}, {{"MEGNEV", S("Esküvő")}}});
        // Under GYARTOPNEV, "NikonD300" sorts before "NikonD700", so the cursor starts on D300 and
        // the CameraFound case passes only if the search moves it to D700. "EOS 5", the camera of
        // the second photo, is left out on purpose to give a miss.
        addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D300"}, {"GYARTOPNEV", "NikonD300"}},
                             {{"GYARTO", "Nikon"}, {"NEV", "D700"}, {"GYARTOPNEV", "NikonD700"}}});
        addRows("T_Optika", {{{"GYARTO", "Nikon"}, {"NEV", "Nikkor 35"}, {"GYARTOPNEV", "NikonNikkor 35"}},
                             {{"GYARTO", "Nikon"}, {"NEV", "Nikkor 50"}, {"GYARTOPNEV", "NikonNikkor 50"}}});
        addRows("T_Rvaku", {{{"GYARTO", "Nikon"}, {"NEV", "SB-600"}, {"GYARTOPNEV", "NikonSB-600"}},
                            {{"GYARTO", "Nikon"}, {"NEV", "SB-800"}, {"GYARTOPNEV", "NikonSB-800"}}});
        addRows("T_Svaku", {{{"GYARTO", "Elinchrom"}, {"NEV", "BRX 500"}, {"GYARTOPNEV", "ElinchromBRX 500"}},
                            {{"GYARTO", "Elinchrom"}, {"NEV", "Lámpa 1"}, {"GYARTOPNEV", "ElinchromLámpa 1"}}});
        // "SB-800" is a lamp too; "Lámpa 1" is a lamp and a studio flash, "Derítő" only other lighting.
        addRows("T_Mufenyl", {{{"GYARTO", "Dedo"}, {"NEV", "DLH4"}, {"GYARTOPNEV", "DedoDLH4"}},
                              {{"GYARTO", "Dedo"}, {"NEV", "SB-800"}, {"GYARTOPNEV", "DedoSB-800"}},
                              {{"GYARTO", "Dedo"}, {"NEV", "Lámpa 1"}, {"GYARTOPNEV", "DedoLámpa 1"}}});
        addRows("T_Egyebvil", {{{"GYARTO", "Lastolite"}, {"NEV", "Ernyő"}, {"GYARTOPNEV", "LastoliteErnyő"}},
                               {{"GYARTO", "Lastolite"}, {"NEV", S("Derítő")}, {"GYARTOPNEV", S("LastoliteDerítő")}}});
        // Alma names an event, a camera and a lens that exist. Bárány has an event and a camera
        // that no table holds, and an empty lens. Cica and Dinnye matter just for their lighting
        // rows.
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", "Alma"},
                    {"FOTOAZ", "0000001"},
                    {"ESEMENY", S("Esküvő")},
                    {"KAMERA", "D700"},
                    {"OPTIKA", "Nikkor 50"}},
                   {{"CIM", S("Bárány")},
                    {"FOTOAZ", "0000002"},
                    {"ESEMENY", S("Keresztelő")},
                    {"KAMERA", "EOS 5"},
                    {"OPTIKA", ""}},
                   {{"CIM", "Cica"}, {"FOTOAZ", "0000003"}},
                   {{"CIM", "Dinnye"}, {"FOTOAZ", "0000004"}}});
        // Rows belong to a photo by CIM. Cica gets none, which gives the empty grid cases; the
        // others get one row each, so a double-click cannot land on the wrong device.
        addRows("0042_Foto_hvilleszk", {{{"CIM", "Alma"}, {"NEV", "SB-800"}},
                                        {{"CIM", S("Bárány")}, {"NEV", S("Lámpa 1")}},
                                        {{"CIM", "Dinnye"}, {"NEV", S("Derítő")}}});
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        for (const Watched& w : kWatched) {
            lx::Table* t = data().table(w.table);
            ASSERT_NE(t, nullptr) << w.table;
            // Choosing the tag comes before first(), since the tag decides which record is the
            // first one.
            t->setIndexName(w.tagBefore);
            t->first();
        }
        // Stand-ins for the record views: a dialog by the name.
        for (const char* name : kWindows)
            lx::forms::WindowRegistry::instance().add(name, [name](const lx::forms::WindowContext&) -> QWidget* {
                // The object name is how the modal script in the tests tells which window was
                // opened.
                auto* d = new QDialog;
                d->setObjectName(name);
                return d;
            });
    }

    // Scans the photos from the start until CIM matches. With an unknown title the loop stops at
    // the end of the table and the assertion fails; an ASSERT in a helper ends just the helper,
    // and the calling test runs on.
    void goTo(const char* title) {
        lx::Table* photos = data().tbl_Foto;
        photos->first();
        while (!photos->eof() && photos->fieldByName("CIM").asString() != S(title)) photos->next();
        ASSERT_EQ(photos->fieldByName("CIM").asString(), S(title));
    }
};

// Maps a window name to its table by index: "TForm106" stands at index 4 of kWindows, and index 4
// of kWatched is tbl_T_Svaku.
const Watched& watchedOf(const QString& window) {
    for (int i = 0; i < int(std::size(kWindows)); ++i)
        if (window == kWindows[i]) return kWatched[i];
    // An unlisted name falls back to the event table so that a reference can be returned. The test
    // still fails then, because the opened name differs from the expected one.
    return kWatched[0];
}

TEST_P(PhotoLookupTest, OpensTheRecordViewOrSaysWhy) {
    const Case& c = GetParam();
    std::unique_ptr<TForm122> record;
    std::unique_ptr<TForm130> table;
    // Borrowed from whichever of the two owners above is filled, so that the shared steps need not
    // know the view.
    QWidget* form = nullptr;
    if (c.view == View::Record) {
        record = std::make_unique<TForm122>(data());
        form = record.get();
    } else {
        table = std::make_unique<TForm130>(data());
        form = table.get();
    }
    goTo(c.photo);
    form->show();
    // Closed after the view is shown, so the view starts with its tables open and it is the search
    // that meets the closed one.
    if (*c.broken) data().table(c.broken)->close();

    QStringList opened;
    QString openedOn;
    bool hourglassOverWindow = false;
    lx::test::ScriptedMessages msgs;
    for (const Message& m : c.messages) msgs.expect(S(m.text));
    lx::test::ScriptedModals modals;
    if (*c.window)
        modals.then([&](QDialog* d) {
            opened << d->objectName();
            const Watched& w = watchedOf(d->objectName());
            // Read while the window is open, when the table stands where the look-up put it for
            // the window; afterwards the look-up puts the tag back.
            openedOn = data().table(w.table)->fieldByName(w.key).asString();
            // A wait cursor must be gone before the window appears, not merely at the end, or the
            // user would work in the window under an hourglass.
            hourglassOverWindow = QGuiApplication::overrideCursor() != nullptr;
            return int(QDialog::Rejected);
        });

    if (c.view == View::Record) {
        // The last branch also catches Lighting, but that action never uses the entry: it goes
        // through the grid below.
        const char* entry = c.action == Action::Event    ? "DBLookupComboBox3"
                            : c.action == Action::Camera ? "DBLookupComboBox10"
                                                         : "DBLookupComboBox11";
        if (c.action == Action::Lighting) {
            // The lighting grid is on the second page, which must be the current one for the click
            // to reach a visible widget.
            record->PageControl1->setCurrentIndex(1);
            lx::DBGrid* grid = nullptr;
            for (auto* e : record->pages().editors())
                if (e->kind() == lx::forms::DetailKind::Lighting) grid = e->grid;
            ASSERT_NE(grid, nullptr);
            ASSERT_TRUE(grid->isEnabled());
            // Sent to the viewport, since a scroll area takes its mouse events there; the position
            // is counted from the viewport's corner.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            record->PageControl1->setCurrentIndex(c.action == Action::Event ? 0 : 1);
            auto* box = qobject_cast<lx::DBLookupComboBox*>(record->pages().entry(entry));
            ASSERT_NE(box, nullptr);
            // A disabled widget gets no mouse clicks, so without this check a disabled box would
            // look like a look-up that did nothing.
            ASSERT_TRUE(box->isEnabled());
            QTest::mouseClick(box, Qt::LeftButton);
            // The click has to work as a look-up while the box stays read-only: it must not open
            // the field for editing.
            EXPECT_TRUE(box->isReadOnly());
        }
    } else {
        // The action is not consulted here, because every Table case in the list is a Lighting
        // one. Index 2 is the lighting grid.
        lx::DBGrid* grid = table->detailGrids[2];
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    EXPECT_EQ(opened, *c.window ? QStringList{c.window} : QStringList{});
    if (*c.window) {
        EXPECT_EQ(openedOn, S(c.record));
        EXPECT_FALSE(hourglassOverWindow);
    }
    // Must stop the test on a mismatch, as the loop below indexes the shown messages by the
    // expected count.
    ASSERT_EQ(msgs.shown().size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(msgs.shown()[i].caption, S(c.messages[i].caption));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The event table is left on MEGNEV once searched; every other table on the tag it had.
    for (const Watched& w : kWatched) {
        // Holds for a hit, a miss and a database error alike. Tables closed by a case are compared
        // too: after LampAfterAnErrorAndAMiss, tbl_T_Svaku must still be on GYARTOPNEV.
        const bool eventSearched = QString(w.table) == "tbl_T_Esem" && c.action == Action::Event;
        EXPECT_EQ(data().table(w.table)->indexName(), eventSearched ? "MEGNEV" : w.tagBefore) << w.table;
    }
    // The photo table stays where it was.
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), S(c.photo));
}

// The text is the same for every table; the caption tells which search failed.
const char* const kError = "Hiba történt !!!";

// Lighting is searched in the order system flash, studio flash, lamp, other, and an error in one
// table does not stop the search. Bárány's "Lámpa 1" misses T_Rvaku and is found in T_Svaku,
// giving TForm106. With tbl_T_Svaku closed, the error is reported, the search goes on to T_Mufenyl
// and TForm110 opens. The "not found" message comes when nothing matched, even after an error was
// already shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoLookupTest,
    ::testing::Values(
        Case{"EventFound", View::Record, "Alma", Action::Event, "", "TForm90", "Esküvő", {}},
        Case{"EventNotFound",
             View::Record,
             "Bárány",
             Action::Event,
             "",
             "",
             "",
             {{"Esemény keresés:", "Nincs ilyen esemény az adatbázisban !!!"}}},
        Case{"EventDatabaseError",
             View::Record,
             "Alma",
             Action::Event,
             "tbl_T_Esem",
             "",
             "",
             {{"Esemény keresés:", kError}, {"Esemény keresés:", "Nincs ilyen esemény az adatbázisban !!!"}}},
        Case{"CameraFound", View::Record, "Alma", Action::Camera, "", "TForm94", "D700", {}},
        Case{"CameraNotFound",
             View::Record,
             "Bárány",
             Action::Camera,
             "",
             "",
             "",
             {{"Kamera keresés:", "Nincs ilyen kamera az adatbázisban !!!"}}},
        Case{"CameraDatabaseError",
             View::Record,
             "Alma",
             Action::Camera,
             "tbl_T_Kamera",
             "",
             "",
             {{"Kamera keresés:", kError}, {"Kamera keresés:", "Nincs ilyen kamera az adatbázisban !!!"}}},
        Case{"OpticsFound", View::Record, "Alma", Action::Optics, "", "TForm98", "Nikkor 50", {}},
        Case{"OpticsEmptyKey",
             View::Record,
             "Bárány",
             Action::Optics,
             "",
             "",
             "",
             {{"Optika keresés:", "Nincs ilyen optika az adatbázisban !!!"}}},
        // A system flash that is also a lamp: the system flash wins.
        Case{"FlashBeforeLamp", View::Record, "Alma", Action::Lighting, "", "TForm102", "SB-800", {}},
        Case{"StudioFlashBeforeLamp", View::Record, "Bárány", Action::Lighting, "", "TForm106", "Lámpa 1", {}},
        Case{"LampAfterAnErrorAndAMiss",
             View::Record,
             "Bárány",
             Action::Lighting,
             "tbl_T_Svaku",
             "TForm110",
             "Lámpa 1",
             {{"Stúdióvaku keresés:", kError}}},
        Case{"OtherLightingLast", View::Table, "Dinnye", Action::Lighting, "", "TForm114", "Derítő", {}},
        Case{"LightingEmptyGrid",
             View::Table,
             "Cica",
             Action::Lighting,
             "",
             "",
             "",
             {{"Világítási eszköz keresés:", "Nincs ilyen világítási eszköz az adatbázisban !!!"}}},
        Case{"LightingTableViewFlash", View::Table, "Alma", Action::Lighting, "", "TForm102", "SB-800", {}},
        Case{"LightingEmptyGridAfterAnError",
             View::Table,
             "Cica",
             Action::Lighting,
             "tbl_T_Rvaku",
             "",
             "",
             {{"Rendszervaku keresés:", kError},
              {"Világítási eszköz keresés:", "Nincs ilyen világítási eszköz az adatbázisban !!!"}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The lamp table is not searched when a system flash has the name: its cursor stays.
TEST_F(PhotoLookupTest, ALampWithAFlashesNameIsNotSearched) {
    goTo("Alma");
    // Starts the lamps on "DLH4", not on the "SB-800" that Alma's lighting row names. A search of
    // this table would move the cursor to "SB-800" and change the name compared at the end.
    data().table("tbl_T_Mufenyl")->first();
    const QString before = data().table("tbl_T_Mufenyl")->fieldByName("NEV").asString();
    lx::test::ScriptedModals modals;
    QString opened;
    modals.then([&](QDialog* d) {
        opened = d->objectName();
        return int(QDialog::Rejected);
    });
    // The return value is the name of the opened window, so it must agree with what the modal
    // script saw.
    EXPECT_EQ(lx::browse::FindLightingDevice(data()), "TForm102");
    EXPECT_EQ(opened, "TForm102");
    EXPECT_EQ(data().table("tbl_T_Mufenyl")->fieldByName("NEV").asString(), before);
}

}  // namespace

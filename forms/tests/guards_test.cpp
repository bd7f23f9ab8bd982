/*
 * Checks that a command's guards are asked in a fixed order, that the first one to fail shows its
 * warning and ends the questioning, and that the wording is exact. The tests run on the catalog
 * fixture, whose data module supplies the tables and the state the guards look at. The expected
 * boxes are queued in a ScriptedMessages before the call, and some blocks then read back through
 * shown() what appeared. The long first test changes one shared state step by step, so its blocks
 * depend on their order.
 */
#include <gtest/gtest.h>

#include "data/datamodule.h"
#include "forms/guards.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::forms::Guard;
using lx::forms::RecordsUse;

const QString kFilterSet =
    QStringLiteral("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!");
const QString kNoAlbum = QStringLiteral("Nincs kiválasztva a használni kívánt album !!!");
const QString kNoPhotos = QStringLiteral("Nincsenek fotók az albumban !!!");
// Or-ing the flags fixes no order: which guard is asked first is decided inside passGuards, and
// the first test below pins it.
const lx::forms::Guards kPhotoCommand = Guard::NoOtherFilter | Guard::CurrentAlbum | Guard::Records;

class GuardsTest : public lx::test::CatalogTest {};

TEST_F(GuardsTest, EachGuardRefusesInOrderWithItsMessage) {
    // The album exists but is not yet current, so the album guard goes on refusing until
    // SwitchAlbum is called further down.
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"));
    auto& d = data();
    auto& s = d.state();

    // Filter set and no album: the filter message comes first, nothing else is asked.
    s.OtherFilterOn = 1;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, kFilterSet);
        EXPECT_FALSE(lx::forms::passGuards(d, kPhotoCommand, QStringLiteral("tbl_Foto")));
        // One box, although the album guard would fail here too: the first refusal ends the
        // questioning.
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
    }
    // A command without the filter guard goes on to the album guard.
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, kNoAlbum);
        EXPECT_FALSE(lx::forms::passGuards(d, Guard::CurrentAlbum | Guard::Records, QStringLiteral("tbl_Foto")));
    }
    s.OtherFilterOn = 0;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, kNoAlbum);
        EXPECT_FALSE(lx::forms::passGuards(d, kPhotoCommand, QStringLiteral("tbl_Foto")));
    }
    // An album current whose photo table is empty.
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás")));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, kNoPhotos);
        EXPECT_FALSE(lx::forms::passGuards(d, kPhotoCommand, QStringLiteral("tbl_Foto")));
    }
    // A photo that the filter hides still counts as none.
    addRows(QStringLiteral("Foto"), {{{"CIM", "Balaton"}, {"FOTOAZ", "0000001"}}});
    // The only photo is titled "Balaton", so this filter shows 0 of 1 stored records. The guard
    // goes by what the filter lets through, not by what the file holds.
    d.tbl_Foto->setFilter(QStringLiteral("CIM='Tihany'"));
    d.tbl_Foto->setFiltered(true);
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, kNoPhotos);
        EXPECT_FALSE(lx::forms::passGuards(d, kPhotoCommand, QStringLiteral("tbl_Foto")));
    }
    // The filter text stays set and only its use is switched off, which brings the photo back and
    // lets all three guards pass.
    d.tbl_Foto->setFiltered(false);
    {
        lx::test::ScriptedMessages boxes;  // no box at all
        EXPECT_TRUE(lx::forms::passGuards(d, kPhotoCommand, QStringLiteral("tbl_Foto")));
    }
}

TEST_F(GuardsTest, AnAlbumCountsAsCurrentWhenEitherItsIdOrItsNameIsNotBlank) {
    // A state of its own, apart from the data module's, so that the two strings below are all that
    // differs between the calls.
    lx::data::CatalogState s;
    lx::test::ScriptedMessages boxes;
    // One box is queued for three calls, as only the first refuses: an id of three spaces counts
    // as blank and the name is still empty. The next call passes on the name alone, the last on
    // the id alone.
    boxes.expect(lx::MsgKind::Warning, kNoAlbum);
    s.CurrentAlbumId = QStringLiteral("   ");
    EXPECT_FALSE(lx::forms::RequireCurrentAlbum(s));
    s.CurrentAlbumName = QStringLiteral("Nyaralás");
    EXPECT_TRUE(lx::forms::RequireCurrentAlbum(s));
    s.CurrentAlbumName.clear();
    s.CurrentAlbumId = QStringLiteral("0042");
    EXPECT_TRUE(lx::forms::RequireCurrentAlbum(s));
}

TEST_F(GuardsTest, AnEmptyEquipmentTableRefusesWithTheWordingOfTheCommand) {
    auto& d = data();
    struct Case {
        const char* table;
        RecordsUse use;
        const char* message;
    };
    // The wording hangs on the table and the use together: tbl_T_Rvaku says "rendszervaku" for
    // Export but "vaku" for Modify and Overview, and tbl_T_Svaku has a different text for each of
    // its three uses here.
    const Case cases[] = {
        {"tbl_T_Kamera", RecordsUse::Modify, "Üres a kamera adattábla !!!"},
        {"tbl_T_Rvaku", RecordsUse::Export, "Üres a rendszervaku adattábla !!!"},
        {"tbl_T_Rvaku", RecordsUse::Modify, "Üres a vaku adattábla !!!"},
        {"tbl_T_Rvaku", RecordsUse::Overview, "Üres a vaku adattábla !!!"},
        {"tbl_T_Svaku", RecordsUse::Any, "Üres a stúdióvaku adattábla !!!"},
        {"tbl_T_Svaku", RecordsUse::Listing, "Üres a vaku adattábla !!!"},
        {"tbl_T_Svaku", RecordsUse::Distribution, "Üres a stúdió vaku adattábla !!!"},
        {"tbl_T_Egyebvil", RecordsUse::Delete, "Üres az egyéb világítási eszköz adattábla !!!"},
        {"tbl_T_Egyebvil", RecordsUse::Search, "Üres az egyéb világítási szköz adattábla !!!"},
        {"tbl_Hinaplo", RecordsUse::Any, "Üres a határidő napló adattábla !!!"},
        {"tbl_Album", RecordsUse::Any, "Üres az album adattábla !!!"},
    };
    for (const Case& c : cases) {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QString::fromUtf8(c.message));
        EXPECT_FALSE(lx::forms::passGuards(d, Guard::Records, QString::fromLatin1(c.table), c.use)) << c.table;
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.message)) << c.table;
    }
    // Every table of the message table is a table of the data module.
    int n = 0;
    // The call returns the rows and writes their number through its argument. A table name in them
    // that the data module does not know would come back as null from table().
    const auto* rows = lx::forms::emptyTableMessages(&n);
    for (int i = 0; i < n; ++i) EXPECT_NE(d.table(QString::fromLatin1(rows[i].table)), nullptr) << rows[i].table;

    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"GYARTOPNEV", "NikonD70"}}});
    // Nothing is queued here: a single camera record is enough to pass.
    lx::test::ScriptedMessages none;
    EXPECT_TRUE(lx::forms::passGuards(d, Guard::Records, QStringLiteral("tbl_T_Kamera"), RecordsUse::Modify));
}

}  // namespace

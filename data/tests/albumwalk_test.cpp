/*
 * Walks a catalogue of three albums with WalkAllAlbums and checks which albums are bound, in what
 * order, and what is bound afterwards. The fixture makes the albums, walk() notes the module's
 * state at each callback, and the tests compare these notes with the expected order. The walk
 * leaves its last album bound, so the former one is taken with saveCurrentAlbum before the walk
 * and given to RestoreSavedAlbum after it.
 */
#include <gtest/gtest.h>

#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

using lx::test::ScriptedMessages;

class AlbumWalkTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Album names in NEV order: Alfa (0042, two photos), Béta (0007, one), Gamma (0100, none).
        makeAlbum("0042", "Alfa", {{{"CIM", "a1"}, {"FOTOAZ", "0000001"}}, {{"CIM", "a2"}, {"FOTOAZ", "0000002"}}});
        // Made before Béta on purpose: the albums are created as 0042, 0100, 0007 but visited by
        // name as 0042, 0007, 0100, so neither creation order nor identifier order passes for name
        // order.
        makeAlbum("0100", "Gamma");
        makeAlbum("0007", "Béta", {{{"CIM", "b1"}, {"FOTOAZ", "0000003"}}});
    }

    struct Visit {
        QString id, name, stateId, panel;
        qint64 photos;
    };

    // Copies the state inside the callback, because the next album rebinds tbl_Foto and replaces
    // the current identifier. An album the walk skips leaves no entry.
    std::vector<Visit> walk() {
        std::vector<Visit> visits;
        lx::data::WalkAllAlbums(data(), [&](const QString& id, const QString& name) {
            EXPECT_EQ(data().tbl_Album->fieldByName("AZONOSITO").asString(), id);  // on the album's record
            visits.push_back({id, name, data().state().CurrentAlbumId, albumPanel(), data().tbl_Foto->recordCount()});
        });
        return visits;
    }
};

TEST_F(AlbumWalkTest, BindsEveryAlbumInNameOrderAndRestoresTheSavedOne) {
    ScriptedMessages msgs;  // no message at all
    data().tbl_Album->setIndexName("NEV");
    // Not the walk's last album: with Gamma saved, the restore below would pass without doing
    // anything.
    ASSERT_TRUE(data().SwitchAlbum("0007", "Béta"));
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data());

    const std::vector<Visit> v = walk();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].id, "0042");
    EXPECT_EQ(v[0].photos, 2);
    EXPECT_EQ(v[0].panel, lx::data::albumPanelText("0042", "Alfa"));
    EXPECT_EQ(v[1].id, "0007");
    EXPECT_EQ(v[1].photos, 1);
    EXPECT_EQ(v[2].id, "0100");
    EXPECT_EQ(v[2].name, "Gamma");
    EXPECT_EQ(v[2].stateId, "0100");
    EXPECT_EQ(v[2].photos, 0);
    // The tables are bound by absolute paths in the data directory.
    EXPECT_TRUE(QDir::isAbsolutePath(data().tbl_Foto->tableName()));
    EXPECT_TRUE(data().tbl_Foto->tableName().startsWith(dir));

    EXPECT_TRUE(lx::data::RestoreSavedAlbum(data(), saved));
    EXPECT_EQ(data().state().CurrentAlbumId, "0007");
    EXPECT_EQ(data().state().CurrentAlbumName, "Béta");
    EXPECT_EQ(albumPanel(), lx::data::albumPanelText("0007", "Béta"));
    EXPECT_EQ(data().tbl_Foto->recordCount(), 1);
    EXPECT_EQ(data().tbl_Album->indexName(), "NEV");
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(AlbumWalkTest, AnActionThatMovesTheAlbumTableDoesNotDisturbTheWalk) {
    ScriptedMessages msgs;
    data().tbl_Album->setIndexName("NEV");
    QStringList ids;
    lx::data::WalkAllAlbums(data(), [&](const QString& id, const QString&) {
        ids << id;
        // Back to Alfa in every callback: a walk that merely stepped on from the table's current
        // record would reach Béta again and again and never Gamma.
        data().tbl_Album->first();
    });
    EXPECT_EQ(ids, (QStringList{"0042", "0007", "0100"}));
}

TEST_F(AlbumWalkTest, AnIdentifierThatIsNotFourDigitsIsSkippedWithAMessage) {
    // By name both fall between Béta and Gamma, so the walk must go on past them to make its third
    // visit.
    addRows("Album", {{{"AZONOSITO", ".."}, {"NEV", "Delta"}}, {{"AZONOSITO", ""}, {"NEV", "Epszilon"}}});
    data().tbl_Album->setIndexName("NEV");
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning, "Hibás az album azonosítója (..)")
        .expect(lx::MsgKind::Warning, "Hibás az album azonosítója ()");
    const std::vector<Visit> v = walk();
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(data().state().CurrentAlbumId, "0100");  // the last valid album stays bound
}

TEST_F(AlbumWalkTest, AnAlbumWhoseTablesCannotBeOpenedIsReportedAndSkipped) {
    ASSERT_TRUE(QFile::remove(dir + "/0007_Foto.DBF"));
    data().tbl_Album->setIndexName("NEV");
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "");
    const std::vector<Visit> v = walk();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].id, "0042");
    EXPECT_EQ(v[1].id, "0100");
    // Alfa has two photos, so a count of 0 shows that Gamma's own table was bound after the
    // failure.
    EXPECT_EQ(v[1].photos, 0);
}

// A blank or unknown saved album leaves no album bound, not the last one the walk bound.
TEST_F(AlbumWalkTest, RestoreLeavesNoAlbumBoundForABlankOrUnknownAlbum) {
    ScriptedMessages msgs;
    for (const auto& [id, name] : {std::pair{"", ""}, {"0042", "   "}, {"0099", "Nincs ilyen"}}) {
        SCOPED_TRACE(id);
        // Each round walks again, so that Gamma is bound and the restore has something to unbind.
        EXPECT_EQ(lx::data::WalkAllAlbums(data(), [](const QString&, const QString&) {}), 3);
        ASSERT_FALSE(data().state().CurrentAlbumId.isEmpty());
        EXPECT_FALSE(lx::data::RestoreSavedAlbum(data(), id, name));
        EXPECT_EQ(data().state().CurrentAlbumId, "");
        EXPECT_FALSE(data().tbl_Foto->active());
    }
    EXPECT_TRUE(msgs.shown().empty());
}

}  // namespace

// Backup, restore, re-index and purge on a catalogue of about 1 GB: one album of 100,000 photo
// records and 20,000 picture files. Backup and restore run through the zip layer, beside Info-ZIP's
// `zip -9 -j` and `unzip`; the AES-256 backup against its floor: the backup without a password plus
// the work the format itself asks, each part measured alone through OpenSSL (aesParts), with the zip
// layer's own rate of that work printed beside it (zipAesCost). Re-index regenerates the photo table's tags, purge packs it with
// 10 % of its records deleted. Prints MB/s (of the uncompressed data) and seconds.
//
//   bench_maintenance [total MB] [photos] [picture files]   (default 1024 100000 20000)

#include "bench/support/benchfigure.h"
#include "bench/support/benchscan.h"
#include "data/album.h"
#include "data/datadir.h"
#include "data/names.h"
#include "data/schema.h"
#include "platform/dbase/table.h"
#include "platform/zip/zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include <openssl/evp.h>
#include <openssl/params.h>

namespace {

double seconds(QElapsedTimer& t) {
    const double v = t.nsecsElapsed() / 1e9;
    t.restart();
    return v;
}

bool runTool(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What WinZip AES costs beyond the same archive unprotected, through the zip layer (libzip): per
// entry, a salt and the keys derived from the password with PBKDF2 (HMAC-SHA1, 1000 rounds), which
// the format asks of every entry so that no two share a key stream; per byte, AES-256 in counter mode
// and an HMAC-SHA1 over the compressed data. Measured on `entries` one-byte files and on one
// incompressible file of `bytes` bytes, as the difference of two archives made through the zip layer:
// how fast libzip does that work, not a bound (two noisy timings).
struct AesCost {
    double perEntry = 0, perByte = 0;
};

AesCost zipAesCost(const QString& dir, int entries, qint64 bytes) {
    QDir().mkpath(dir);
    const auto extra = [&](const QStringList& files) {
        QElapsedTimer t;
        t.start();
        lx::zip::addFiles(QDir(dir).filePath("plain.zip"), files, {});
        const double plain = seconds(t);
        lx::zip::addFiles(QDir(dir).filePath("aes.zip"), files, "Titok42");
        const double aes = seconds(t);
        QFile::remove(QDir(dir).filePath("plain.zip"));
        QFile::remove(QDir(dir).filePath("aes.zip"));
        return qMax(0.0, aes - plain);
    };
    QStringList tiny;
    for (int i = 0; i < entries; ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("%1.jpg").arg(i, 7, 10, QLatin1Char('0'))));
        f.open(QIODevice::WriteOnly);
        f.write("x", 1);
        tiny << f.fileName();
    }
    AesCost c;
    c.perEntry = extra(tiny) / qMax(1, entries);
    QFile big(QDir(dir).filePath("big.jpg"));
    big.open(QIODevice::WriteOnly);
    QByteArray buf(1 << 20, '\0');
    for (qint64 done = 0; done < bytes; done += buf.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(buf.data()), int(buf.size() / 4));
        big.write(buf);
    }
    big.close();
    c.perByte = qMax(0.0, extra({big.fileName()}) - c.perEntry) / double(qMax<qint64>(1, big.size()));
    QDir(dir).removeRecursively();
    return c;
}

// The same work measured alone through OpenSSL's libcrypto, each part on its own: one entry's key
// (PBKDF2-HMAC-SHA1, 1000 rounds, a 16-byte salt, 66 bytes of AES key, HMAC key and check value),
// and a byte through AES-256 in counter mode and through HMAC-SHA1. The least of three runs of each.
struct AesParts {
    double perKey = 0, perByteAes = 0, perByteHmac = 0;
};

AesParts aesParts() {
    constexpr int kKeys = 200;
    constexpr int kBytes = 64 << 20;
    const QByteArray password = "Titok42";
    unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char key[66];
    AesParts p;
    p.perKey = lx::bench::leastSeconds(3,
                                       [&] {
                                           for (int i = 0; i < kKeys; ++i) {
                                               salt[0] = static_cast<unsigned char>(i);
                                               PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()), salt,
                                                                      sizeof salt, 1000, sizeof key, key);
                                           }
                                       })
               / kKeys;
    QByteArray data(kBytes, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), int(data.size() / 4));
    QByteArray out(kBytes + 32, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    constexpr int kChunk = 1 << 16;  // what a zip writer hands on at a time
    p.perByteAes = lx::bench::leastSeconds(3,
                                           [&] {
                                               EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
                                               const unsigned char iv[16] = {1};
                                               EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, key, iv);
                                               int len = 0;
                                               for (int done = 0; done < kBytes; done += kChunk)
                                                   EVP_EncryptUpdate(ctx, to + done, &len, in + done, kChunk);
                                               EVP_CIPHER_CTX_free(ctx);
                                           })
                   / kBytes;
    p.perByteHmac =
        lx::bench::leastSeconds(3,
                                [&] {
                                    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
                                    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
                                    char digest[] = "SHA1";
                                    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                                                 OSSL_PARAM_construct_end()};
                                    EVP_MAC_init(ctx, key + 32, 32, params);
                                    for (int done = 0; done < kBytes; done += kChunk)
                                        EVP_MAC_update(ctx, to + done, kChunk);
                                    unsigned char sum[EVP_MAX_MD_SIZE];
                                    size_t len = 0;
                                    EVP_MAC_final(ctx, sum, &len, sizeof sum);
                                    EVP_MAC_CTX_free(ctx);
                                    EVP_MAC_free(mac);
                                })
        / kBytes;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 totalMb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1024;
    const int photos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 20000;

    QTemporaryDir work;
    const QString dataDir = work.filePath("data");
    QDir().mkpath(dataDir);
    lx::data::makeDataDirectory(dataDir);
    lx::data::createAlbumTables(dataDir, "0001");
    const QString albumDir = QDir(dataDir).filePath("0001");
    QDir().mkpath(albumDir);

    QElapsedTimer t;
    t.start();
    const QString fotoPath = QDir(dataDir).filePath(QDir(dataDir).entryList({"0001_Foto.dbf"}, QDir::Files).value(0));
    {
        lx::dbase::Table foto;
        foto.open(fotoPath, lx::dbase::OpenMode::Exclusive);
        for (int i = 0; i < photos; ++i) {
            foto.append();
            foto.setString("CIM", QStringLiteral("Fotó %1").arg(i, 6, 10, QLatin1Char('0')));
            foto.setString("FOTOAZ", QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
            foto.setString("TIP", QStringLiteral("Típus %1").arg(i % 17));
            foto.post();
        }
    }
    std::printf("photo table: %d records in %.1f s\n", photos, seconds(t));

    // Picture files: incompressible, like JPEG data.
    const qint64 pictureBytes = qMax<qint64>(1, (totalMb << 20) / qMax(1, pictures));
    QByteArray buf(int(pictureBytes), '\0');
    QStringList files;
    qint64 inputBytes = 0;
    for (int i = 0; i < pictures; ++i) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(buf.data()), int(buf.size() / 4));
        const QString p = QDir(albumDir).filePath(QStringLiteral("%1.jpg").arg(i, 7, 10, QLatin1Char('0')));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(buf);
        files << p;
        inputBytes += buf.size();
    }
    for (const QString& n : QDir(dataDir).entryList(QDir::Files)) {
        files << QDir(dataDir).filePath(n);
        inputBytes += QFileInfo(QDir(dataDir).filePath(n)).size();
    }
    const double mb = inputBytes / 1048576.0;
    std::printf("input: %d files, %.0f MB, made in %.1f s\n\n", int(files.size()), mb, seconds(t));

    const QString archive = work.filePath("ment.zip");
    auto rate = [&](const char* what, double s) { std::printf("%-28s %7.2f s  %8.1f MB/s\n", what, s, mb / s); };

    QFile::remove(archive);
    seconds(t);
    lx::zip::Result r = lx::zip::addFiles(archive, files, {});
    const double backup = seconds(t);
    rate(r.ok() ? "backup" : "backup (FAILED)", backup);

    const QString aesArchive = work.filePath("ment-aes.zip");
    seconds(t);
    r = lx::zip::addFiles(aesArchive, files, "Titok42");
    const double backupAes = seconds(t);
    rate(r.ok() ? "backup, AES-256" : "backup, AES-256 (FAILED)", backupAes);
    const AesParts parts = aesParts();
    const double keys = parts.perKey * double(files.size());
    const double crypt = (parts.perByteAes + parts.perByteHmac) * double(inputBytes);
    const double aesFloor = backup + keys + crypt;
    const auto mbps = [](double perByte) { return perByte > 0 ? 1.0 / perByte / 1048576.0 : 0.0; };
    std::printf("%-28s %7.2f ms per key, AES-256-CTR %.0f MB/s, HMAC-SHA1 %.0f MB/s\n", "WinZip AES's work (OpenSSL)",
                parts.perKey * 1e3, mbps(parts.perByteAes), mbps(parts.perByteHmac));
    const AesCost zipAes =
        zipAesCost(work.filePath("aes-cost"), int(qMin<qsizetype>(files.size(), 2000)), qint64(128) << 20);
    std::printf("%-28s %7.2f ms per entry, %.1f MB/s\n", "the same through libzip", zipAes.perEntry * 1e3,
                mbps(zipAes.perByte));

    const QString zipArchive = work.filePath("info-zip.zip");
    seconds(t);
    const bool zipOk = runTool("zip", {"-9", "-j", "-q", "-@", zipArchive}, files.join('\n').toLocal8Bit());
    const double infoZip = seconds(t);
    rate(zipOk ? "zip -9 -j" : "zip -9 -j (FAILED)", infoZip);

    const QString restoreDir = work.filePath("restore");
    QDir().mkpath(restoreDir);
    seconds(t);
    r = lx::zip::extractAll(archive, restoreDir, {});
    const double restore = seconds(t);
    rate(r.ok() ? "restore" : "restore (FAILED)", restore);
    QDir(restoreDir).removeRecursively();
    QDir().mkpath(restoreDir);
    seconds(t);
    r = lx::zip::extractAll(aesArchive, restoreDir, "Titok42");
    rate(r.ok() ? "restore, AES-256" : "restore, AES-256 (FAILED)", seconds(t));
    QDir(restoreDir).removeRecursively();
    QDir().mkpath(restoreDir);
    seconds(t);
    const bool unzipOk = runTool("unzip", {"-q", "-o", zipArchive, "-d", restoreDir});
    const double unzip = seconds(t);
    rate(unzipOk ? "unzip" : "unzip (FAILED)", unzip);
    QDir(restoreDir).removeRecursively();

    std::printf("\n");
    lx::bench::figure("backup", backup, "s", "peer", infoZip, "zip -9 -j, run after it; aim at most 1.00");
    lx::bench::figure("backup, AES-256", backupAes, "s", "floor", aesFloor,
                      QString("our own backup without a password plus WinZip AES's work measured alone through "
                              "OpenSSL: %1 entries of %2 ms each (a PBKDF2-HMAC-SHA1 key of 1000 rounds apiece), "
                              "%3 s for the data at %4 MB/s (AES-256-CTR and HMAC-SHA1); libzip does that work at "
                              "%5 MB/s; aim at most 1.25")
                          .arg(files.size())
                          .arg(parts.perKey * 1e3, 0, 'f', 2)
                          .arg(crypt, 0, 'f', 1)
                          .arg(mbps(parts.perByteAes + parts.perByteHmac), 0, 'f', 0)
                          .arg(mbps(zipAes.perByte), 0, 'f', 0));
    lx::bench::figure("restore", restore, "s", "peer", unzip, "unzip, run after it; aim at most 1.43");

    {
        // The floor first: the scan opens the table, which the re-index then holds alone.
        const double scan = lx::bench::scanSeconds(fotoPath, {"CIM", "TIP", "TEMA", "ESEMENY"});
        lx::dbase::Table foto;
        foto.open(fotoPath, lx::dbase::OpenMode::Exclusive, lx::data::findTable(lx::names::tbl_Foto)->tags);
        seconds(t);
        foto.regenerateTags();
        const double reindex = seconds(t);
        lx::bench::figure("re-index", reindex, "s", "floor", scan,
                          QString("one block-wise scan of the photo table; %1 records; aim under 15 s").arg(photos));
        foto.first();
        int n = 0;
        while (!foto.eof()) {
            if (n++ % 10 == 0)
                foto.deleteRecord();
            else
                foto.next();
        }
        seconds(t);
        foto.pack();
        const double purge = seconds(t);
        const double copy = lx::bench::catSeconds({fotoPath});
        lx::bench::figure("purge, 10 % deleted", purge, "s", "floor", copy,
                          QString("a cat of the photo table; aim under 15 s; %1 left").arg(foto.physicalRecordCount()));
    }
    return 0;
}

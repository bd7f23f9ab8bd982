/*
 * Looks up postal codes and settlements, stores and prints address records, and turns typed e-mail
 * and web text into something the shell can open. The lookups share one table: they select its
 * index, seek, and then walk from the row found, so its current index and position change under
 * the caller. Storing and printing both copy a hash keyed by field name into a table through the
 * same field list, and the print table is emptied before and after its single record is used. Some
 * failures end in a message and a return value, but errors while a record is written or previewed
 * are rethrown to the caller.
 */
#include "records/addressbook.h"

#include <QRegularExpression>
#include <QUrl>

#include <functional>

#include "common/ui/msgbox.h"
#include "forms/packtable.h"
#include "forms/uniquekey.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/report/report.h"
#include "platform/shell/launch.h"

namespace lx::records {

// Drives the copy loops of both storeAddress and PrintAddress, so an entry added here needs a
// field of that name in the address table and in the print buffer alike. The list is built on the
// first call and lives until the program ends, which makes the returned reference safe to keep.
const QList<AddressField>& addressFields() {
    static const QList<AddressField> fields = {
        {"NEV", "Név", 40},      {"TIP", "Típus", 30},      {"IRSZ", "Ir. szám", 4}, {"TELEP", "Település", 40},
        {"UTCA", "Utca", 25},    {"HAZSZ", "Ház szám", 10}, {"TEL", "Telefon", 15},  {"FAX", "Fax", 15},
        {"EMAIL", "E-mail", 30}, {"WWW", "Internet", 40},   {"EA", "Egyéb - A", 20}, {"EB", "Egyéb - B", 20},
        {"EC", "Egyéb - C", 20},
    };
    return fields;
}

// ---- postal codes ------------------------------------------------------------------------------------------

QString areaCodePrefix(const QString& areaCode) {
    // " 22 " gives "(22) - ". A blank code gives an empty string, which numberWithAreaCode takes
    // as "nothing to add".
    const QString code = areaCode.trimmed();
    if (code.isEmpty()) return {};
    return QLatin1Char('(') + code + QStringLiteral(") - ");
}

// Fills in the prefix only while no real number has been typed. With area code 22, an empty number
// or a bare "(1) - " left from another settlement becomes "(22) - ", while "(1) - 234567" has
// digits after the prefix, fails the pattern and comes back unchanged.
QString numberWithAreaCode(const QString& number, const QString& areaCode) {
    const QString prefix = areaCodePrefix(areaCode);
    if (prefix.isEmpty()) return number;
    static const QRegularExpression onlyPrefix(QStringLiteral("^\\s*(\\(\\s*[0-9]*\\s*\\)\\s*-?\\s*)?$"));
    return onlyPrefix.match(number).hasMatch() ? prefix : number;
}

namespace {
// Reads whatever row the table stands on, so a seek or step must have placed it on a record first.
PostalRow currentPostalRow(lx::Table& postalCodes) {
    return PostalRow{postalCodes.fieldByName(QStringLiteral("IRSZ")).asString(),
                     postalCodes.fieldByName(QStringLiteral("TELEP")).asString(),
                     postalCodes.fieldByName(QStringLiteral("TELK")).asString()};
}

void showPostalError() {
    lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Irányítószám keresés:"),
                             QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
}

// Keys compare without their trailing blanks, as the index compares them.
QString keyText(const QString& s) {
    // Only trailing spaces go; leading ones and other white space stay part of the key.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

// A typed postal code or settlement names a row of the table without regard to letter case, accented
// letters included ("újbarok" = "Újbarok"); the seek on the index does not, as the index orders by case.
bool typedNames(const QString& typed, const QString& stored) {
    return keyText(typed).compare(keyText(stored), Qt::CaseInsensitive) == 0;
}
}  // namespace

// The index has to be chosen before findKey, because the seek runs on the current one. On success
// the table is left on the found row with that index still selected, which lookUpPair relies on.
// An empty result means either no such key or a database error; only the error shows a message.
std::optional<PostalRow> lookUpPostalCode(lx::Table& postalCodes, PostalKey key, const QString& text) {
    try {
        postalCodes.setIndexName(key == PostalKey::PostalCode ? QStringLiteral("IRSZ") : QStringLiteral("TELEP"));
        if (!postalCodes.findKey(text)) return std::nullopt;
        return currentPostalRow(postalCodes);
    } catch (const lx::dbase::DbError&) {
        showPostalError();
        return std::nullopt;
    }
}

namespace {
QString keyOf(const PostalRow& row, PostalKey key) {
    return keyText(key == PostalKey::PostalCode ? row.postalCode : row.settlement);
}

// Seeks `text` on `key`; of the rows with that key, which follow each other on its tag, the one whose
// other field is `other` (it stays current). When none is, the key's first row, current again, after
// `otherwise` has had its say on it.
std::optional<PostalRow> lookUpPair(lx::Table& postalCodes, PostalKey key, const QString& text, const QString& other,
                                    const std::function<void(PostalRow&)>& otherwise = {}) {
    std::optional<PostalRow> first = lookUpPostalCode(postalCodes, key, text);
    // A failed first lookup has already shown its message if it needed one. With the other field
    // blank there is nothing to choose by, so the first row stands.
    if (!first || other.trimmed().isEmpty()) return first;
    const PostalKey otherKey = key == PostalKey::PostalCode ? PostalKey::Settlement : PostalKey::PostalCode;
    try {
        // The walk below moves the table, so the first row is marked now to be made current again
        // if no pair fits.
        const lx::Bookmark start = postalCodes.bookmark();
        for (; !postalCodes.eof(); postalCodes.next()) {
            const PostalRow row = currentPostalRow(postalCodes);
            // Compared with the key of the row found rather than the typed text. Suppose a
            // settlement has rows 1111 and 1112: asking for 1112 passes the first row and returns
            // the second, while asking for 1115 runs on to the next settlement and stops here.
            if (keyOf(row, key) != keyOf(*first, key)) break;
            if (typedNames(other, keyOf(row, otherKey))) return row;
        }
        postalCodes.gotoBookmark(start);
        // Runs inside the try, so a database error in the callback is reported like one in the
        // walk and gives an empty result.
        if (otherwise) otherwise(*first);
        return first;
    } catch (const lx::dbase::DbError&) {
        showPostalError();
        return std::nullopt;
    }
}
}  // namespace

// When the typed code is not among those of the settlement, the outcome depends on whether the
// table knows it. A code belonging to another settlement is replaced by the first row's own code;
// an unknown one is put into the returned row, which then no longer equals the table's current
// record.
std::optional<PostalRow> lookUpSettlement(lx::Table& postalCodes, const QString& settlement,
                                          const QString& postalCode) {
    return lookUpPair(postalCodes, PostalKey::Settlement, settlement, postalCode, [&](PostalRow& first) {
        // A code that no settlement has is the user's own and stays.
        if (!postalCodes.keyExists(QStringLiteral("IRSZ"), keyText(postalCode))) first.postalCode = postalCode;
    });
}

// No callback is passed here, so a settlement that does not go with the code gives way to the one
// in the code's first row.
std::optional<PostalRow> lookUpPostalCode(lx::Table& postalCodes, const QString& postalCode,
                                          const QString& settlement) {
    return lookUpPair(postalCodes, PostalKey::PostalCode, postalCode, settlement);
}

// ---- storing a new address -----------------------------------------------------------------------------------

AddressStore storeAddress(lx::Table& book, const QHash<QString, QString>& values, const QString& description) {
    const QString caption = QStringLiteral("Címtár adatok felvétele:");
    const QString name = values.value(QString::fromLatin1(kAddressTag));
    // Trimming serves this test only; the name is sought and stored as it was typed.
    if (name.trimmed().isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Warning, caption, QStringLiteral("Név megadása kötelező !!!"),
                                 lx::MsgButtons::Ok);
        return AddressStore::EmptyName;
    }
    const QString tag = QString::fromLatin1(kAddressTag);
    const QString seekCaption = QStringLiteral("Címtár adatok keresése:");
    try {
        book.setIndexName(tag);
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, seekCaption, QStringLiteral("Hiba történt !!!"),
                                 lx::MsgButtons::Ok);
        return AddressStore::Failed;
    }
    // A name that could not be looked up is not taken as free: the store stops with the error.
    switch (lx::forms::probeKey(book, tag, name, seekCaption)) {
    case lx::forms::KeyProbe::Failed: return AddressStore::Failed;
    case lx::forms::KeyProbe::Taken:
        lx::MessageService::show(lx::MsgKind::Warning, caption,
                                 QStringLiteral("Már szerepel ilyen nevű címtár adat az adatbázisban !!!"),
                                 lx::MsgButtons::Ok);
        return AddressStore::Taken;
    case lx::forms::KeyProbe::Free: break;
    }
    // From here the table holds an unfinished record, which has to end in post or cancel on every
    // path.
    book.append();
    try {
        for (const AddressField& f : addressFields()) {
            const QString field = QString::fromLatin1(f.field);
            // A field missing from the hash comes back as an empty string and is written as such.
            book.fieldByName(field).setAsString(values.value(field));
        }
        book.fieldByName(QString::fromLatin1(kAddressMemo)).setAsString(description);
        if (!book.post()) {
            book.cancel();
            throw lx::dbase::DbError(QStringLiteral("Cimtar"), QStringLiteral("A rekord nem tárolható !!!"));
        }
    } catch (...) {
        // Drops the half-filled record when a field write or post threw. After a refused post the
        // cancel has already been done, hence the editing() test. The rethrow means callers must
        // expect an exception besides the AddressStore results.
        if (book.editing()) book.cancel();
        throw;
    }
    return AddressStore::Stored;
}

// ---- printing one address ---------------------------------------------------------------------------------

namespace {
const QString kBufferCaption = QStringLiteral("Tmp_Cimtar:");
}

// Reopens the table exclusively to empty and pack it. True means that the buffer is open and holds
// no physical records, the state PrintAddress needs before appending.
bool clearPrintBuffer(lx::Table& buffer) {
    try {
        buffer.close();
        buffer.setExclusive(true);
        buffer.open();
        buffer.emptyTable();
    } catch (const lx::dbase::DbError& e) {
        lx::MessageService::show(lx::MsgKind::Error, kBufferCaption, lx::forms::packFailureText(e), lx::MsgButtons::Ok);
        try {
            // Goes back to shared use, so that a failed clearing does not leave the table in
            // exclusive mode.
            buffer.close();
            buffer.setExclusive(false);
            buffer.open();
        } catch (const lx::dbase::DbError&) {
            // Reported above; the buffer stays closed until the next print tries again.
        }
        return false;
    }
    lx::forms::PackTableExclusive(buffer, kBufferCaption);
    return buffer.active() && buffer.physicalRecordCount() == 0;
}

void PrintAddress(lx::Table& buffer, lx::report::Report& report, const QHash<QString, QString>& values,
                  const QString& description, QWidget* parent) {
    // A record left behind by an earlier run is never printed with this one.
    if ((!buffer.active() || buffer.physicalRecordCount() > 0) && !clearPrintBuffer(buffer)) return;
    // The record must be posted before the preview, and it stays in the buffer until the preview
    // returns.
    try {
        buffer.append();
        for (const AddressField& f : addressFields()) {
            const QString field = QString::fromLatin1(f.field);
            buffer.fieldByName(field).setAsString(values.value(field));
        }
        buffer.fieldByName(QString::fromLatin1(kAddressMemo)).setAsString(description);
        if (!buffer.post())
            throw lx::dbase::DbError(QStringLiteral("Cimtar_Tmp"), QStringLiteral("A rekord nem tárolható !!!"));
        report.preview(parent);
    } catch (...) {
        try {
            if (buffer.editing()) buffer.cancel();
            // The clearing has its own try because an exception from it would otherwise replace
            // the one being handled; the rethrow below still passes on the original.
            clearPrintBuffer(buffer);
        } catch (...) {
            // The first error is the one the user needs to see.
        }
        throw;
    }
    clearPrintBuffer(buffer);
}

// ---- e-mail and web -------------------------------------------------------------------------------------

QString mailToAddress(const QString& email) {
    // Characters such as "?" and "&" are percent-encoded, so they remain part of the address
    // instead of starting mailto header fields; "@" is exempted to keep the address readable.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(email.trimmed(), "@"));
}

// Returns an encoded http or https address, or an empty string when the text cannot be one. Text
// without a scheme gets http.
QString webAddress(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QString candidate = t;
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
    const QRegularExpressionMatch m = scheme.match(t);
    const QString named = m.hasMatch() ? m.captured(1).toLower() : QString();
    // For "localhost:8080" the pattern captures "localhost" and "8", and the digit marks a port,
    // so http is put in front. For "mailto:x" the next character is a letter, and the text is
    // refused.
    if (named != QLatin1String("http") && named != QLatin1String("https")) {
        // "host:8080/..." names a port, not a scheme; any other "name:" is a scheme of its own.
        const bool port = m.hasMatch() && !m.captured(2).isEmpty() && m.captured(2).at(0).isDigit();
        if (m.hasMatch() && !port) return {};
        candidate = QStringLiteral("http://") + t;
    }
    const QUrl url(candidate, QUrl::TolerantMode);
    // Checked again on the parsed result, since a bare "http:" passes the test above but has no
    // host.
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return QString::fromLatin1(url.toEncoded());
}

void openMailAddress(const QString& email) {
    lx::shell::openAddress(mailToAddress(email), [] {
        lx::msg::error(QStringLiteral("Az e-mail küldéséhez nem található vagy nem indítható levelező program !!!"));
    });
}

// False means nothing was opened: silently for blank text, with a warning for an unusable address.
// True says only that the address was handed to the shell; a launch failure is reported through
// the callback and does not change the result.
bool openWebAddress(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QString address = webAddress(text);
    if (address.isEmpty()) {
        lx::msg::warning(QStringLiteral("Hibás internet cím !!!"));
        return false;
    }
    lx::shell::openAddress(address, [] {
        lx::msg::error(
            QStringLiteral("Az internet cím megnyitásához nem található vagy nem indítható böngésző program !!!"));
    });
    return true;
}

}  // namespace lx::records

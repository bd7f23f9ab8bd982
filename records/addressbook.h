#pragma once
// The address book without its windows: the field list every address window, the print buffer and
// the reports share; the postal-code look-ups on the shipped Irsz table; storing a new address; the
// print of one address through the print buffer Cimtar_Tmp; and the e-mail and web addresses handed
// to the desktop.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace lx {
class Table;
}
namespace lx::report {
class Report;
}

namespace lx::records {

// One text field of an address: name, caption in the windows, entry width.
struct AddressField {
    const char* field;  // "NEV"
    const char* label;  // "Név"
    int width;          // 40
};

// NEV, TIP, IRSZ, TELEP, UTCA, HAZSZ, TEL, FAX, EMAIL, WWW, EA, EB, EC, in the order of every window;
// the description LEIRAS follows them.
const QList<AddressField>& addressFields();
inline constexpr const char* kAddressTag = "NEV";
inline constexpr const char* kAddressMemo = "LEIRAS";

// ---- postal codes ------------------------------------------------------------------------------------------

// The telephone and fax prefix of a settlement's area code: "(62) - "; empty when the settlement has
// no area code (the numbers are then left as they are).
QString areaCodePrefix(const QString& areaCode);
// A telephone or fax entry after a look-up found a settlement with `areaCode`: its prefix when the entry
// is empty or holds nothing but a prefix ("(1) - "), the entry as it is when it holds a number or the
// settlement has no area code.
QString numberWithAreaCode(const QString& number, const QString& areaCode);

struct PostalRow {
    QString postalCode;  // IRSZ
    QString settlement;  // TELEP
    QString areaCode;    // TELK
};
enum class PostalKey { PostalCode, Settlement };

// Seeks `text` exactly on the postal-code (IRSZ) or settlement (TELEP) tag of the postal-code table,
// which stays on that tag and on the record found. A settlement with several postal codes gives its
// first one in settlement order. A database error shows "Hiba történt !!!" under "Irányítószám
// keresés:" and finds nothing.
std::optional<PostalRow> lookUpPostalCode(lx::Table& postalCodes, PostalKey key, const QString& text);

// The settlement look-up of the address windows: the row of `settlement` (as above) whose postal code
// is `postalCode` when that is one of the settlement's codes, or `postalCode` kept with the
// settlement's first row when the table does not know the code; the settlement's first row when the
// code is empty or another settlement's. Nothing when the settlement is not found.
std::optional<PostalRow> lookUpSettlement(lx::Table& postalCodes, const QString& settlement, const QString& postalCode);

// The postal-code look-up of the address windows: the row of `postalCode` (as above) whose settlement is
// `settlement` when that is one of the settlements sharing the code (in any letter case, accented
// letters included: the row gives the table's spelling), else the code's first row. Nothing when the
// code is not found.
std::optional<PostalRow> lookUpPostalCode(lx::Table& postalCodes, const QString& postalCode, const QString& settlement);

// ---- storing a new address -----------------------------------------------------------------------------------

enum class AddressStore { Stored, EmptyName, Taken, Failed };

// Appends an address to the book. `values` holds the texts of the fields as typed (a name with a
// leading blank is another name; trailing blanks are not kept by the file); `description` is stored
// as it is. Refuses an empty name, a name the book has already (whatever filter is set) and a store
// whose name could not be looked up, each with its message.
AddressStore storeAddress(lx::Table& book, const QHash<QString, QString>& values, const QString& description);

// ---- printing one address ---------------------------------------------------------------------------------

// Empties the print buffer and packs it with exclusive use; it is open shared again afterwards
// whenever that can be. Failures are reported under "Tmp_Cimtar:". True when the buffer is empty.
bool clearPrintBuffer(lx::Table& buffer);

// Prints one address: the buffer (emptied first when it holds anything) gets one record of `values`
// and `description`, `report` (which walks the buffer) is previewed, and the buffer is emptied
// again, also when filling or the report fails (whose error is then passed on). The address book's
// own table is not touched.
void PrintAddress(lx::Table& buffer, lx::report::Report& report, const QHash<QString, QString>& values,
                  const QString& description, QWidget* parent = nullptr);

// ---- e-mail and web -------------------------------------------------------------------------------------

// "mailto:" and the trimmed address percent-encoded, so that "?" or "&" in it adds no header.
QString mailToAddress(const QString& email);
// The web address as an http or https address ("http://" put in front when it names no scheme);
// empty when it is anything else (a local path, "file:", another scheme, no host).
QString webAddress(const QString& text);

// Hands the address to the desktop's mail program; a message says when none took it.
void openMailAddress(const QString& email);
// Hands the web address to the desktop's browser; an empty text does nothing, anything but a web
// address is refused with a message. True when it was handed on; a message says when no browser
// took it.
bool openWebAddress(const QString& text);

}  // namespace lx::records

/*
 * Translates a mask text in one pass into a list of positions, one for each character the entry
 * shows, and into QLineEdit's input-mask string. The remaining methods compare shown text with
 * that list index by index, so whatever adds a shown character must add exactly one position; case
 * switches and "!" add none. Free positions keep the mask's own picture character rather than
 * Qt's, and the checks go by it. A mask without positions is the null mask.
 */
#include "platform/dataset/editmask.h"

#include <algorithm>

namespace lx {
namespace {
// Separators of the Hungarian regional settings.
constexpr QChar kTimeSeparator = QLatin1Char(':');
constexpr QChar kDateSeparator = QLatin1Char('.');

// These characters have a meaning of their own in Qt's mask language, so a fixed one has to be
// escaped there: a fixed "b" goes out as "\b".
bool isQtMaskSpecial(QChar c) {
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    return special.contains(c);
}

bool fitsPicture(QChar ch, QChar picture) {
    switch (picture.unicode()) {
    case '0':
    case '9': return ch.isDigit();
    case '#': return ch.isDigit() || ch == u'+' || ch == u'-';
    case 'L':
    case 'l': return ch.isLetter();
    case 'A':
    case 'a': return ch.isLetterOrNumber();
    default: return true;
    }
}
}  // namespace

EditMask::EditMask(const QString& mask) {
    // Split off the two option parts at unescaped ';'.
    QList<int> seps;
    for (int i = 0; i < mask.size(); ++i) {
        // Stepping over the escaped character keeps "\;" inside the picture instead of ending it.
        if (mask[i] == u'\\') {
            ++i;
            continue;
        }
        if (mask[i] == u';') seps.append(i);
    }
    QString picture = seps.isEmpty() ? mask : mask.left(seps[0]);
    // In "999,9;0;*" the separators are at 5 and 7, so the middle part is "0" and the fixed
    // characters are not saved. Any other middle part, an empty one included, saves them.
    if (!seps.isEmpty()) {
        const int end = seps.size() > 1 ? seps[1] : mask.size();
        const QString save = mask.mid(seps[0] + 1, end - seps[0] - 1).trimmed();
        saveLiterals_ = save != QLatin1String("0");
    }
    if (seps.size() > 1 && seps[1] + 1 < mask.size()) blank_ = mask[seps[1] + 1];

    QString qt;
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        auto literal = [&](QChar lit) {
            positions_.append(Pos{true, lit, false});
            if (isQtMaskSpecial(lit)) qt += u'\\';
            qt += lit;
        };
        auto free = [&](QChar pic, QChar qtChar, bool required) {
            positions_.append(Pos{false, pic, required});
            qt += qtChar;
        };
        switch (c.unicode()) {
        case '\\':
            // A backslash at the very end has nothing to escape and is dropped.
            if (i + 1 < picture.size()) literal(picture[++i]);
            break;
        case '!': break;
        case '>':
            // "<>" and "><" are both taken as one switch, Qt's "!", which ends case conversion.
            // Read singly, the second sign would set a case of its own.
            if (i + 1 < picture.size() && picture[i + 1] == u'<') {
                qt += u'!';
                ++i;
            } else {
                qt += u'>';
            }
            break;
        case '<':
            if (i + 1 < picture.size() && picture[i + 1] == u'>') {
                qt += u'!';
                ++i;
            } else {
                qt += u'<';
            }
            break;
        // The digit signs are crossed on purpose: in Qt's language "9" is the required digit and
        // "0" the optional one. So "9999/99/99" becomes "0000.00.00;_".
        case '0': free(c, u'9', true); break;
        case '9': free(c, u'0', false); break;
        case '#': free(c, u'#', false); break;
        case 'L': free(c, u'A', true); break;
        case 'l': free(c, u'a', false); break;
        case 'A': free(c, u'N', true); break;
        case 'a': free(c, u'n', false); break;
        case 'C': free(c, u'X', true); break;
        case 'c': free(c, u'x', false); break;
        case ':': literal(kTimeSeparator); break;
        case '/': literal(kDateSeparator); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    // A picture made of case switches alone has no positions and leaves the Qt mask empty, so the
    // entry stays unmasked.
    if (!positions_.isEmpty()) qtMask_ = qt + u';' + blank_;
}

QString EditMask::qtInputMask() const { return qtMask_; }

// With "999,9" the shown "_12,5" reads as " 12,5", or as " 125" when fixed characters are not
// saved. A shown text that is too short is read as if its missing positions were unfilled.
QString EditMask::textFromDisplay(const QString& display) const {
    if (isNull()) return display;
    QString out;
    out.reserve(positions_.size());
    for (int i = 0; i < positions_.size(); ++i) {
        const Pos& p = positions_[i];
        if (p.literal) {
            if (saveLiterals_) out += p.ch;
            continue;
        }
        const QChar c = i < display.size() ? display[i] : blank_;
        out += (c == blank_) ? QLatin1Char(' ') : c;
    }
    return out;
}

bool EditMask::isEmptyDisplay(const QString& display) const {
    for (int i = 0; i < positions_.size() && i < display.size(); ++i) {
        if (positions_[i].literal) continue;
        if (display[i] != blank_ && display[i] != u' ') return false;
    }
    return true;
}

bool EditMask::isCompleteDisplay(const QString& display) const {
    for (int i = 0; i < positions_.size(); ++i) {
        const Pos& p = positions_[i];
        if (p.literal || !p.required) continue;
        // The character is checked against its picture again, so a space in a required digit
        // position counts as missing although it is not the blank character.
        if (i >= display.size() || display[i] == blank_ || !fitsPicture(display[i], p.ch)) return false;
    }
    return true;
}

// One fixed point or one free position that is not a digit or sign rules the conversion out at
// once. "999,9" turns "." into ",", while "9999.99.99" keeps it.
QChar EditMask::typedAs(QChar typed) const {
    if (typed != u'.') return typed;
    bool comma = false;
    for (const Pos& p : positions_) {
        if (p.literal && p.ch == u',')
            comma = true;
        else if (p.literal ? p.ch == u'.' : !(p.ch == u'0' || p.ch == u'9' || p.ch == u'#'))
            return typed;
    }
    return comma ? QChar(u',') : typed;
}

// For "999,9" showing "12_,_" with the cursor at 2, the search finds the comma at 3 and the start
// at 0. The result is "_12," to be put at 0.
EditMask::CommaShift EditMask::decimalComma(const QString& display, int cursor, QChar typed) const {
    const auto isDigitPosition = [this](int i) {
        const Pos& p = positions_[i];
        return !p.literal && (p.ch == u'0' || p.ch == u'9' || p.ch == u'#');
    };
    // The positions are indexed by the shown text below, so both must have the same length.
    if (typed != u',' || cursor < 0 || display.size() != positions_.size()) return {};
    int comma = cursor;
    while (comma < positions_.size() && isDigitPosition(comma) && display[comma] == blank_) ++comma;
    // With the cursor already on the comma there is no gap to close. The run of unfilled digits
    // must also end exactly at a fixed comma, not at a filled digit or at the end of the mask.
    if (comma == cursor || comma >= positions_.size() || !positions_[comma].literal || positions_[comma].ch != u',')
        return {};
    int from = cursor;
    while (from > 0 && isDigitPosition(from - 1)) --from;
    QString digits;
    for (int i = from; i < comma; ++i)
        if (display[i] != blank_) digits += display[i];
    CommaShift shift;
    shift.from = from;
    // Blanks and digits together fill the stretch from `from` to the comma, so the replacement is
    // as long as what it covers and the decimals stay in place.
    shift.replacement = QString(comma - from - digits.size(), blank_) + digits + u',';
    return shift;
}

bool EditMask::isEmptyText(const QString& text) const {
    // Position by position when the text has the entry's shape; otherwise by its characters.
    const int freeCount =
        static_cast<int>(std::count_if(positions_.begin(), positions_.end(), [](const Pos& p) { return !p.literal; }));
    const int shaped = saveLiterals_ ? positions_.size() : freeCount;
    // The shape matters when a typed character equals a fixed one: with the mask "1-999" the text
    // "1-1  " is filled, yet by its characters alone it would pass as empty.
    if (!isNull() && text.size() == shaped) {
        int t = 0;
        for (const Pos& p : positions_) {
            // The text has no character for an unsaved fixed position, so t must not advance.
            if (p.literal && !saveLiterals_) continue;
            if (!p.literal && text[t] != u' ') return false;
            ++t;
        }
        return true;
    }
    for (QChar c : text) {
        if (c == u' ') continue;
        const bool fixed =
            std::any_of(positions_.begin(), positions_.end(), [c](const Pos& p) { return p.literal && p.ch == c; });
        if (!fixed) return false;
    }
    return true;
}

}  // namespace lx

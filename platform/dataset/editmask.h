#pragma once
// Edit masks of the entries ("9999.99.99", "99:99", "999,9;1;_").
//
// A mask text has up to three parts separated by ';': the picture, whether the fixed characters
// are part of the entry's text ("1", the default) or not ("0"), and the character shown in
// unfilled positions ("_" by default). Picture characters:
//   0 digit required        9 digit optional        # digit or sign optional
//   L letter required       l letter optional
//   A letter/digit required a letter/digit optional
//   C any character required c any character optional
//   > upper case from here  < lower case from here  <> no case change   ! (accepted, no effect)
//   \x the character x as a fixed character
//   :  the time separator (":")   /  the date separator (".")   _  a fixed blank
// Every other character is a fixed character. The program runs with Hungarian settings, so the
// separators are those of the Hungarian regional settings.
//
// The text of a masked entry holds the fixed characters (when saved) and reads unfilled positions
// as blanks; an entry is empty when none of its free positions is filled.

#include <QString>
#include <QVector>

namespace lx {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    bool isNull() const { return positions_.isEmpty(); }
    bool saveLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }
    // Number of positions of the entry (fixed and free).
    int length() const { return positions_.size(); }

    // The same mask in QLineEdit's input-mask language, with the mask's blank character.
    QString qtInputMask() const;

    // The entry's text from what the entry shows (blank characters in unfilled positions).
    QString textFromDisplay(const QString& display) const;
    // True when no free position of the shown text is filled.
    bool isEmptyDisplay(const QString& display) const;
    // True when every required position of the shown text is filled.
    bool isCompleteDisplay(const QString& display) const;
    // True when a text as the entry gives it (see textFromDisplay) holds only fixed characters and
    // blanks.
    bool isEmptyText(const QString& text) const;

    // The character a number entry (digit positions and a fixed comma, no fixed point) takes for a
    // typed one: a "." is its decimal comma, as the keypad's decimal key gives "." on many layouts.
    // Any other character, and any in another entry, stays what it is.
    QChar typedAs(QChar typed) const;

    // The decimal comma typed into a number entry at `cursor` while the digit positions from there
    // to the mask's comma are unfilled: the digits typed before it move up against the comma, so
    // that "12" then "," reads " 12," rather than "12 ," (a number with a gap in it). `from` is -1
    // when the key is not such a comma; the entry then takes it as usual.
    struct CommaShift {
        int from = -1;        // first position of the digits before the comma
        QString replacement;  // the shown text from `from` up to the comma, the comma included
    };
    CommaShift decimalComma(const QString& display, int cursor, QChar typed) const;

private:
    struct Pos {
        bool literal = false;
        QChar ch;  // fixed character, or the picture character of a free position
        bool required = false;
    };
    QVector<Pos> positions_;
    QString qtMask_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

}  // namespace lx

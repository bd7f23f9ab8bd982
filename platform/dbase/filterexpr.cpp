/*
 * Turns a filter text into a tree of conditions and tests raw table records against it. The parser
 * cuts the whole text into tokens, then descends through OR, XOR, AND and NOT to single
 * conditions, and brings each constant into the form its field type is compared in, so testing a
 * record needs no more parsing of the filter. Evaluation walks the tree and reads the record bytes
 * at each field's offset. A text the parser refuses raises DbError while compiling. The finished
 * tree holds its own copies of the field layouts, and the case option is given anew with each
 * test.
 */
#include "platform/dbase/filterexpr.h"
#include "platform/dbase/storedvalue.h"
#include "platform/dbase/valuetext.h"

#include "common/cp1250.h"
#include "platform/dbase/collation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace lx::dbase::detail {

namespace {

// Maps each Windows-1250 byte to its lower-case byte; built on the first call and shared
// afterwards. A letter whose lower-case form does not come back as a single byte other than '?'
// keeps its own value. Byte 0xC1 (Á) becomes 0xE1 (á), while digits and signs stay as they are.
const std::array<unsigned char, 256>& foldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[b] = uint8_t(b);
            const QChar c(lx::cp1250ToUnicode(uint8_t(b)));
            const QChar lc = c.toLower();
            if (lc != c) {
                const std::string back = lx::toCp1250(QString(lc));
                if (back.size() == 1 && back[0] != '?') t[b] = uint8_t(back[0]);
            }
        }
        return t;
    }();
    return table;
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// One literal of the filter, prepared once for the ways it can be compared. Text fields use bytes,
// folded and text, number fields use number, logical fields use boolean. With null set the literal
// stands for an empty field, and number and boolean mean nothing.
struct Constant {
    bool null = false;
    std::string bytes;   // text, Windows-1250, trailing blanks dropped
    std::string folded;  // the same, case-folded
    QString text;        // for ordering comparisons
    bool prefix = false;
    double number = 0;
    bool boolean = false;
};

}  // namespace

unsigned char foldCp1250(unsigned char b) { return foldTable()[b]; }

// And, Or and Xor use both a and b, Not uses only a, and the other kinds are leaves that work on
// field. negate holds the inner NOT of NOT LIKE, NOT IN and IS NOT NULL; a NOT in front of a
// condition becomes a Not node instead.
struct FilterNode {
    enum Kind { And, Or, Xor, Not, Cmp, Like, In, IsNull } kind = Cmp;
    std::unique_ptr<FilterNode> a, b;
    // A copy, so the tree does not depend on the layout vector the parser was given.
    FieldLayout field;
    Op op = Op::Eq;
    bool negate = false;
    std::vector<Constant> constants;  // Cmp: one; In: the list; Like: the pattern
};

// Defined here because destroying the node tree needs the complete FilterNode type.
FilterProgram::~FilterProgram() = default;

namespace {

// For a String, text is the content without the outer quotes and with doubled quotes already made
// single. Parentheses, commas and End leave it empty. pos is the token's start in the filter text,
// used to quote the rest in an error.
struct Token {
    enum Type { End, Ident, String, Number, Oper, LParen, RParen, Comma } type = End;
    QString text;
    int pos = 0;
};

// Recursive descent with one method per precedence level, loosest first: parseOr, parseXor,
// parseAnd, parseNot, parseCondition. A OR B AND C therefore becomes Or(A, And(B, C)), and a chain
// of the same operator groups from the left. fields is held by reference and must live until
// parsing is done.
class Parser {
public:
    Parser(const QString& table, const QString& text, const std::vector<FieldLayout>& fields)
        : table_(table), text_(text), fields_(fields) {
        tokenize();
    }

    // The text must be used up completely; without the End check, A = 1 B = 2 would pass as its
    // first condition alone.
    std::unique_ptr<FilterNode> parseAll() {
        auto root = parseOr();
        if (cur().type != Token::End)
            fail(QStringLiteral("fölösleges szöveg a feltétel után: \"%1\"").arg(text_.mid(cur().pos).left(30)));
        return root;
    }

private:
    // Always throws, which is why callers need no return or break after it.
    [[noreturn]] void fail(const QString& problem) const {
        throw DbError(table_, QStringLiteral("hibás szűrési feltétel: %1").arg(problem), DbCode::FilterSyntax);
    }

    void tokenize() {
        const QString& s = text_;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('\'')) {
                QString v;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('\'')) {
                        // Two quotes in a row are one quote inside the text, so 'O''Neil' is read
                        // as O'Neil. Only a quote without a second one behind it closes the
                        // string.
                        if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += s[i++];
                }
                if (!closed) fail(QStringLiteral("páratlan idézőjel"));
                t.type = Token::String;
                t.text = v;
            } else if (c.isDigit()
                       || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n && s[i + 1].isDigit()
                           && (tokens_.empty() || tokens_.back().type == Token::Oper
                               || tokens_.back().type == Token::LParen || tokens_.back().type == Token::Comma))) {
                // A bare number runs over digits, a comma or point between digits and an exponent;
                // whether it is a number of its field is decided by the field's number rule. A comma
                // not followed by a digit separates list items.
                auto digitAt = [&](int k) { return k < n && s[k].isDigit(); };
                // Steps over the first digit or the sign. A sign belongs to a number only at the
                // start of the text or after an operator, an opening parenthesis or a comma;
                // elsewhere it is refused as an unknown character. In "1,5, 2" the first comma
                // joins the number and the second ends it, which gives 1,5 and 2.
                int j = i + 1;
                bool sep = false, exp = false;
                while (j < n) {
                    if (s[j].isDigit()) {
                        ++j;
                        continue;
                    }
                    if (!sep && !exp && (s[j] == QLatin1Char('.') || s[j] == QLatin1Char(',')) && digitAt(j + 1)) {
                        sep = true;
                        ++j;
                        continue;
                    }
                    if (!exp && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))
                        && (digitAt(j + 1)
                            || ((j + 1 < n && (s[j + 1] == QLatin1Char('+') || s[j + 1] == QLatin1Char('-')))
                                && digitAt(j + 2)))) {
                        exp = true;
                        // Moves to the first digit of the exponent: in 1e-5 from the e straight to
                        // the 5. An e with no digits behind it ends the number instead.
                        j += digitAt(j + 1) ? 1 : 2;
                        continue;
                    }
                    break;
                }
                t.type = Token::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i + 1;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_'))) ++j;
                t.type = Token::Ident;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('(')) {
                t.type = Token::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.type = Token::RParen;
                ++i;
            } else if (c == QLatin1Char(',')) {
                t.type = Token::Comma;
                ++i;
            } else if (c == QLatin1Char('=')) {
                t.type = Token::Oper;
                t.text = QStringLiteral("=");
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                // Takes the longer operator where there is one, so <=, >=, != and <> are single
                // tokens. A lone ! is refused.
                QString op(c);
                if (i + 1 < n
                    && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
                    op += s[i + 1];
                if (op == QLatin1String("!")) fail(QStringLiteral("ismeretlen műveleti jel: !"));
                t.type = Token::Oper;
                t.text = op;
                i += int(op.size());
            } else {
                fail(QStringLiteral("ismeretlen jel: \"%1\"").arg(c));
            }
            tokens_.push_back(t);
        }
        // The parsing methods step only over tokens they have recognised as something other than
        // End, so with End last in the list cur() stays in range without a bounds check.
        Token end;
        end.pos = n;
        tokens_.push_back(end);
    }

    const Token& cur() const { return tokens_[pos_]; }
    // Keywords are ordinary Ident tokens, compared without regard to case; the tokenizer does not
    // tell them apart from field names.
    bool isKeyword(const Token& t, const char* kw) const {
        return t.type == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char* kw) {
        if (isKeyword(cur(), kw)) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::unique_ptr<FilterNode> binary(FilterNode::Kind k, std::unique_ptr<FilterNode> a,
                                       std::unique_ptr<FilterNode> b) {
        auto n = std::make_unique<FilterNode>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<FilterNode> parseOr() {
        auto left = parseXor();
        while (acceptKeyword("OR")) left = binary(FilterNode::Or, std::move(left), operand("OR", &Parser::parseXor));
        return left;
    }
    std::unique_ptr<FilterNode> parseXor() {
        auto left = parseAnd();
        while (acceptKeyword("XOR")) left = binary(FilterNode::Xor, std::move(left), operand("XOR", &Parser::parseAnd));
        return left;
    }
    std::unique_ptr<FilterNode> parseAnd() {
        auto left = parseNot();
        while (acceptKeyword("AND")) left = binary(FilterNode::And, std::move(left), operand("AND", &Parser::parseNot));
        return left;
    }
    // Parses the right side of an operator at the next tighter level. The check up front lets the
    // error name the operator that has nothing after it, as in "A = 1 AND".
    std::unique_ptr<FilterNode> operand(const char* after, std::unique_ptr<FilterNode> (Parser::*next)()) {
        if (cur().type == Token::End || cur().type == Token::RParen)
            fail(QStringLiteral("hiányzik a feltétel a(z) %1 után").arg(QLatin1String(after)));
        return (this->*next)();
    }
    // Counts the parseNot calls open at the same time. Both NOT and parentheses recurse through
    // parseNot, so this bounds the parser's own recursion to 200 levels.
    struct DepthGuard {
        int& d;
        DepthGuard(int& depth, const Parser& p) : d(depth) {
            if (++d > 200) p.fail(QStringLiteral("túl mélyen egymásba ágyazott feltétel"));
        }
        ~DepthGuard() { --d; }
    };

    std::unique_ptr<FilterNode> parseNot() {
        DepthGuard guard(depth_, *this);
        if (acceptKeyword("NOT")) {
            auto n = std::make_unique<FilterNode>();
            n->kind = FilterNode::Not;
            // NOT takes just the next condition or parenthesis: NOT A AND B is And(Not(A), B).
            // Going back to parseNot also allows NOT NOT A.
            n->a = operand("NOT", &Parser::parseNot);
            return n;
        }
        if (cur().type == Token::LParen) {
            ++pos_;
            if (cur().type == Token::RParen) fail(QStringLiteral("üres zárójel"));
            auto inner = parseOr();
            if (cur().type != Token::RParen) fail(QStringLiteral("hiányzó záró zárójel"));
            ++pos_;
            return inner;
        }
        return parseCondition();
    }

    // Only the name from the filter is upper-cased, so the layout must hold its names in upper
    // case for a match.
    const FieldLayout& lookupField(const Token& t) {
        const QString name = t.text.toUpper();
        for (const FieldLayout& f : fields_)
            if (f.def.name == name) return f;
        fail(QStringLiteral("ismeretlen mező: %1").arg(t.text));
    }

    // Reads the current token as a value of field f and steps over it. The field's type decides
    // the meaning, not the quotes: a number field reads '12' and 12 alike, and a text field takes
    // a bare 12 as the text "12". op and allowPrefix say which special forms are accepted.
    Constant readConstant(const FieldLayout& f, Op op, bool allowPrefix) {
        const Token t = cur();
        if (t.type != Token::String && t.type != Token::Number) {
            if (t.type == Token::End) fail(QStringLiteral("hiányzik az érték: %1").arg(f.def.name));
            fail(QStringLiteral("érték helyett \"%1\" áll (%2)").arg(t.text, f.def.name));
        }
        ++pos_;
        Constant c;
        const QString v = t.text;
        switch (f.def.type) {
        case FieldType::Char: {
            QString text = v;
            // 'ab*' after = or <> means "begins with ab". A lone '*' is too short for this and
            // stays a literal star, as does a star in an IN list or a LIKE pattern.
            if (allowPrefix && t.type == Token::String && text.size() >= 2 && text.endsWith(QLatin1Char('*'))
                && (op == Op::Eq || op == Op::Ne)) {
                c.prefix = true;
                text.chop(1);
            }
            qsizetype n = text.size();
            // Stored texts are compared without their trailing blanks, so the literal must lose
            // its own or it could not be equal to any of them. A prefix keeps them, since there
            // they can stand inside the stored text: 'ab *' finds "ab cd".
            if (!c.prefix)
                while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
            text.truncate(n);
            c.bytes = lx::toCp1250(text);
            // Decoded back from the bytes, so the literal has passed through the same code page as
            // the stored text it is ordered against.
            c.text = lx::fromCp1250(c.bytes);
            // Both '' and a text of blanks mean an empty field.
            c.null = c.bytes.empty() && !c.prefix;
            c.folded = c.bytes;
            for (char& ch : c.folded) ch = char(foldCp1250(uint8_t(ch)));
            break;
        }
        case FieldType::Numeric:
        case FieldType::Float:
            switch (readNumberText(v, f.def, c.number)) {
            case TextRead::Blank:
                // An empty value has no place in the order of numbers, so only = and <> accept it.
                // compareOne relies on this when it sees null.
                if (op != Op::Eq && op != Op::Ne)
                    fail(QStringLiteral("üres érték nem hasonlítható így: %1").arg(f.def.name));
                c.null = true;
                break;
            case TextRead::Refused: fail(QStringLiteral("nem szám: '%1' (%2)").arg(v, f.def.name));
            case TextRead::Value: break;
            }
            break;
        case FieldType::Logical:
            switch (readLogicalText(v, c.boolean)) {
            case TextRead::Blank:
                if (op != Op::Eq && op != Op::Ne)
                    fail(QStringLiteral("üres érték nem hasonlítható így: %1").arg(f.def.name));
                c.null = true;
                break;
            case TextRead::Refused: fail(QStringLiteral("nem logikai érték: '%1' (%2)").arg(v, f.def.name));
            case TextRead::Value: break;
            }
            break;
        default: fail(QStringLiteral("memó vagy kép mezőre nem lehet szűrni: %1").arg(f.def.name));
        }
        return c;
    }

    std::unique_ptr<FilterNode> parseCondition() {
        // A chain such as A OR B OR C makes the tree deeper without adding to depth_, so this
        // limit is what bounds the recursion of evalNode on long chains. An IN list counts as one
        // condition, however many values it has.
        if (++conditions_ > 1000) fail(QStringLiteral("túl sok feltétel"));
        const Token t = cur();
        if (t.type == Token::String)
            fail(QStringLiteral("a feltétel bal oldalán mezőnév kell, nem idézett szöveg: '%1'").arg(t.text));
        if (t.type != Token::Ident)
            fail(t.type == Token::End ? QStringLiteral("hiányzó feltétel")
                                      : QStringLiteral("a feltétel bal oldalán mezőnév kell: \"%1\"").arg(t.text));
        // NOT is absent from the list because parseNot has already consumed it by the time this
        // method runs.
        for (const char* kw : {"AND", "OR", "XOR", "LIKE", "IN", "IS", "NULL"})
            if (isKeyword(t, kw)) fail(QStringLiteral("mezőnév helyett %1 áll").arg(t.text.toUpper()));
        const FieldLayout& f = lookupField(t);
        ++pos_;
        auto n = std::make_unique<FilterNode>();
        n->field = f;
        // Handled before the isBlob check below, so IS NULL and IS NOT NULL work on memo and
        // picture fields too.
        if (acceptKeyword("IS")) {
            n->kind = FilterNode::IsNull;
            n->negate = acceptKeyword("NOT");
            if (!acceptKeyword("NULL")) fail(QStringLiteral("IS után NULL kell"));
            return n;
        }
        bool negate = false;
        if (isKeyword(cur(), "NOT")) {
            ++pos_;
            negate = true;
            if (!isKeyword(cur(), "LIKE") && !isKeyword(cur(), "IN"))
                fail(QStringLiteral("NOT után LIKE vagy IN kell"));
        }
        if (f.def.isBlob()) fail(QStringLiteral("memó vagy kép mezőre nem lehet szűrni: %1").arg(f.def.name));
        if (acceptKeyword("LIKE")) {
            if (f.def.type != FieldType::Char) fail(QStringLiteral("LIKE csak szöveges mezőre: %1").arg(f.def.name));
            if (cur().type != Token::String) fail(QStringLiteral("LIKE után idézett minta kell"));
            n->kind = FilterNode::Like;
            n->negate = negate;
            // With prefixes off, the operator passed here makes no difference for a text field.
            // The pattern loses its trailing blanks just as the stored text does.
            n->constants.push_back(readConstant(f, Op::Lt, false));
            return n;
        }
        if (acceptKeyword("IN")) {
            n->kind = FilterNode::In;
            n->negate = negate;
            if (cur().type != Token::LParen) fail(QStringLiteral("IN után zárójeles lista kell"));
            ++pos_;
            for (;;) {
                // Op::Eq lets a blank value into the list, where it matches empty fields. An empty
                // list is refused here, because the closing parenthesis is not a value.
                n->constants.push_back(readConstant(f, Op::Eq, false));
                if (cur().type == Token::Comma) {
                    ++pos_;
                    continue;
                }
                if (cur().type == Token::RParen) {
                    ++pos_;
                    break;
                }
                fail(QStringLiteral("hibás IN lista"));
            }
            return n;
        }
        if (cur().type != Token::Oper) {
            if (cur().type == Token::End) fail(QStringLiteral("hiányzik a műveleti jel: %1").arg(f.def.name));
            fail(QStringLiteral("ismeretlen műveleti jel: \"%1\"").arg(cur().text));
        }
        const QString op = cur().text;
        ++pos_;
        if (op == QLatin1String("="))
            n->op = Op::Eq;
        else if (op == QLatin1String("<>") || op == QLatin1String("!="))
            n->op = Op::Ne;
        else if (op == QLatin1String("<"))
            n->op = Op::Lt;
        else if (op == QLatin1String(">"))
            n->op = Op::Gt;
        else if (op == QLatin1String("<="))
            n->op = Op::Le;
        else if (op == QLatin1String(">="))
            n->op = Op::Ge;
        else
            fail(QStringLiteral("ismeretlen műveleti jel: \"%1\"").arg(op));
        n->kind = FilterNode::Cmp;
        n->constants.push_back(readConstant(f, n->op, true));
        return n;
    }

    QString table_;
    QString text_;
    const std::vector<FieldLayout>& fields_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
    int conditions_ = 0;
};

// ---- evaluation ----------------------------------------------------------------------------

struct Slice {
    // Points into the record buffer, has no terminating zero and is valid only as long as the
    // record is.
    const char* p;
    size_t n;
};

Slice trimmedText(const char* rec, const FieldLayout& f) {
    const char* p = rec + f.offset;
    size_t n = size_t(f.def.width);
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return {p, n};
}

bool blankField(const char* rec, const FieldLayout& f) {
    return noValueBytes(rec + f.offset, f.def.width, f.def.isNumber());
}
bool storedNumber(const char* rec, const FieldLayout& f, double& v) {
    return parseStoredNumber(rec + f.offset, f.def.width, v);
}

int storedBool(const char* rec, const FieldLayout& f)  // -1 none, 0 false, 1 true
{
    // Results below -1 are raised to -1, so callers have a single value for "no logical value".
    return std::max(storedLogical(rec[f.offset]), -1);
}

// With ci only the bytes of a are folded; b must already be folded, as Constant::folded is. Both
// sides must hold at least n bytes.
bool bytesEqual(const char* a, const char* b, size_t n, bool ci) {
    if (!ci) return std::memcmp(a, b, n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (foldCp1250(uint8_t(a[i])) != uint8_t(b[i])) return false;
    return true;
}

bool textEquals(Slice s, const Constant& c, bool ci) {
    const std::string& k = ci ? c.folded : c.bytes;
    if (c.prefix) return s.n >= k.size() && bytesEqual(s.p, k.data(), k.size(), ci);
    return s.n == k.size() && bytesEqual(s.p, k.data(), k.size(), ci);
}

bool ordered(int cmp, Op op) {
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    }
    return false;
}

// % stands for a run of bytes of any length, none included, and _ for exactly one byte, which in
// Windows-1250 is one character. With ci the pattern must come already folded. The whole text has
// to match, so an empty pattern matches only an empty text.
bool likeMatch(const unsigned char* s, size_t n, const unsigned char* p, size_t m, bool ci) {
    // Iterative matcher with backtracking on the last '%'.
    size_t si = 0, pi = 0, starP = SIZE_MAX, starS = 0;
    auto eq = [&](unsigned char a, unsigned char b) { return ci ? foldCp1250(a) == b : a == b; };
    while (si < n) {
        if (pi < m && (p[pi] == '_' || (p[pi] != '%' && eq(s[si], p[pi])))) {
            ++si;
            ++pi;
        } else if (pi < m && p[pi] == '%') {
            starP = pi++;
            starS = si;
        } else if (starP != SIZE_MAX) {
            // Lets the last % take one more byte and tries again from behind it. For "aab" and
            // "%ab" the first a matches, the second a fails against b, so si goes back to 1 and
            // the rest matches as "ab".
            pi = starP + 1;
            si = ++starS;
        } else
            return false;
    }
    while (pi < m && p[pi] == '%') ++pi;
    return pi == m;
}

// Tests one field against one constant. An empty field is a value of its own here: it equals only
// an empty constant and differs from the others, and for numbers and logicals it fails each
// ordering comparison.
bool compareOne(const char* rec, const FieldLayout& f, Op op, const Constant& c, bool ci) {
    switch (f.def.type) {
    case FieldType::Char: {
        if ((op == Op::Eq || op == Op::Ne) && !ci && !c.prefix) {
            // Fast path: compare the constant, then check that only padding follows.
            const char* p = rec + f.offset;
            const size_t w = size_t(f.def.width);
            const size_t n = c.bytes.size();
            // The length check comes first, so a constant longer than the field is unequal and
            // memcmp does not read beyond the field.
            bool eq = n <= w && std::memcmp(p, c.bytes.data(), n) == 0;
            // In a field of width 4, the constant "ab" equals "ab" followed by two blanks, but not
            // "abc" and a blank, where p[2] is no padding. An empty constant passes memcmp with n
            // = 0 and so needs the whole field to be padding.
            for (size_t i = n; eq && i < w; ++i) eq = p[i] == ' ' || p[i] == '\0';
            return (op == Op::Eq) == eq;
        }
        const Slice s = trimmedText(rec, f);
        if (op == Op::Eq) return textEquals(s, c, ci);
        if (op == Op::Ne) return !textEquals(s, c, ci);
        // Empty sorts before any text: F > '' lets through the filled fields, F <= '' only the
        // empty ones.
        if (c.null) return ordered(s.n == 0 ? 0 : 1, op);
        const QString v = lx::fromCp1250(std::string_view(s.p, s.n));
        // Ordering follows the Hungarian collation on decoded text, and ci has no influence on it.
        return ordered(hungarianCollation().compare(v, c.text), op);
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        double v = 0;
        const bool has = storedNumber(rec, f, v);
        if (c.null) return op == Op::Eq ? !has : has;
        // N <> 5 holds for an empty number field, while N < 5 and N >= 5 both fail for it.
        if (!has) return op == Op::Ne;
        return ordered(v < c.number ? -1 : (v > c.number ? 1 : 0), op);
    }
    case FieldType::Logical: {
        const int b = storedBool(rec, f);
        if (c.null) return op == Op::Eq ? b < 0 : b >= 0;
        if (b < 0) return op == Op::Ne;
        // False sorts before true, so with a stored true and the constant false the difference is
        // 1 and > holds.
        return ordered(b - int(c.boolean), op);
    }
    default: return false;
    }
}

// Logic is two-valued, with no "unknown" for empty fields. NOT (N < 5) therefore lets an empty N
// through, although N >= 5 does not. And and Or skip the right side once the left one decides,
// while Xor needs both.
bool evalNode(const FilterNode& n, const char* rec, bool ci) {
    switch (n.kind) {
    case FilterNode::And: return evalNode(*n.a, rec, ci) && evalNode(*n.b, rec, ci);
    case FilterNode::Or: return evalNode(*n.a, rec, ci) || evalNode(*n.b, rec, ci);
    case FilterNode::Xor: return evalNode(*n.a, rec, ci) != evalNode(*n.b, rec, ci);
    case FilterNode::Not: return !evalNode(*n.a, rec, ci);
    case FilterNode::Cmp: return compareOne(rec, n.field, n.op, n.constants[0], ci);
    case FilterNode::IsNull: return blankField(rec, n.field) != n.negate;
    case FilterNode::In: {
        bool any = false;
        for (const Constant& c : n.constants)
            if (compareOne(rec, n.field, Op::Eq, c, ci)) {
                any = true;
                break;
            }
        return any != n.negate;
    }
    case FilterNode::Like: {
        const Slice s = trimmedText(rec, n.field);
        const std::string& pat = ci ? n.constants[0].folded : n.constants[0].bytes;
        const bool m = likeMatch(reinterpret_cast<const unsigned char*>(s.p), s.n,
                                 reinterpret_cast<const unsigned char*>(pat.data()), pat.size(), ci);
        return m != n.negate;
    }
    }
    return false;
}

}  // namespace

// A blank text leaves root_ unset, which matches() takes as "every record passes". The parser is
// gone on return; the tree keeps nothing that refers to it or to fields.
std::shared_ptr<const FilterProgram> FilterProgram::compile(const QString& table, const QString& text,
                                                            const std::vector<FieldLayout>& fields) {
    std::shared_ptr<FilterProgram> prog(new FilterProgram);
    if (text.trimmed().isEmpty()) return prog;
    Parser p(table, text, fields);
    prog->root_ = p.parseAll();
    return prog;
}

// Collects text equalities that each matching record must satisfy, as a way to narrow a search;
// the records found still have to go through matches(). Only And nodes are entered, because a
// condition under Or, Xor or Not need not hold by itself. Prefix and empty constants are left out.
// A = 'x' AND B = 'y' gives B first, since the stack is emptied from its end. Values keep the case
// of the filter text, so a caller whose filter ignores case must ignore it here too.
std::vector<FilterProgram::Equality> FilterProgram::requiredEqualities() const {
    std::vector<Equality> out;
    std::vector<const FilterNode*> todo;
    if (root_) todo.push_back(root_.get());
    while (!todo.empty()) {
        const FilterNode* n = todo.back();
        todo.pop_back();
        if (n->kind == FilterNode::And) {
            todo.push_back(n->a.get());
            todo.push_back(n->b.get());
        } else if (n->kind == FilterNode::Cmp && n->op == Op::Eq && n->field.def.type == FieldType::Char) {
            const Constant& c = n->constants[0];
            if (!c.prefix && !c.null) out.push_back({n->field.def.name, c.text});
        }
    }
    return out;
}

bool FilterProgram::matches(const char* record, bool caseInsensitive) const {
    return !root_ || evalNode(*root_, record, caseInsensitive);
}

}  // namespace lx::dbase::detail

namespace lx::dbase {

// Quotes a text for use as a literal in a filter, doubling inner quotes as the tokenizer expects:
// O'Neil becomes 'O''Neil'.
QString filterConstant(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace lx::dbase

/*
 * Reads field values out of the record buffer and turns them into numbers, text, truth values,
 * memo text and pictures. Each read looks up the field's layout by name and takes the bytes at its
 * offset; memo and picture fields go on through blobBytes to the memo file, or to the value
 * pending in an edit. A field without a value gives an empty result, while damaged bytes raise a
 * Corrupt error, except that asString shows an unreadable number as empty text. Also here are
 * fanOut, which runs indexed jobs on threads, and the simple queries about fields.
 */
#include "platform/dbase/tableimpl.h"

#include "common/cp1250.h"
#include "platform/dbase/storedvalue.h"
#include "platform/dbase/valuetext.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <thread>

namespace lx::dbase {

namespace detail {

// Calls fn for 0 to n-1 and returns when the work is over. In sequence, the first exception stops
// the rest; in parallel, the other calls still finish and the exception of the lowest index is
// rethrown, so if 1 and 2 fail, the caller sees that of 1. With `parallel` set, fn must bear being
// called from several threads at once.
void fanOut(size_t n, bool parallel, const std::function<void(size_t)>& fn) {
    if (!parallel || n < 2) {
        for (size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    std::vector<std::exception_ptr> errors(n);
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            // An exception leaving a thread's function would end the process, so it is kept for
            // the caller. Each thread writes only its own slot, which needs no lock.
            try {
                fn(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    }
    // All threads are joined before any rethrow, because they use `errors` and `fn` by reference.
    for (auto& th : threads) th.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace detail

// ---- construction and structure -------------------------------------------------------------

Table::Table() : d(std::make_unique<Impl>()) { d->q = this; }
// A destructor must not throw, so an error from close() is lost here; a caller who needs to know
// calls close() first.
Table::~Table() {
    try {
        close();
    } catch (...) {}
}

const QList<FieldDef>& Table::fields() const { return d->file.fields(); }
int Table::fieldIndex(const QString& name) const { return d->fieldIndexOf(name); }
bool Table::hasField(const QString& name) const { return d->fieldIndexOf(name) >= 0; }
const FieldDef& Table::field(const QString& name) const { return d->layoutOf(name).def; }
bool Table::writable() const { return d->file.isOpen() && d->file.readOnlyReason().isEmpty(); }

// ---- field values ---------------------------------------------------------------------------

// ---- field text ----------------------------------------------------------------------
uint32_t Table::Impl::blockOf(const FieldLayout& f, const char* data) const {
    // A blank field gives 0, meaning no block. "12" among blanks gives 12, but "12 3" is refused,
    // as nothing may follow the blank after the digits.
    uint32_t block = 0;
    if (!storedBlockNumber(data + f.offset, f.def.width, block))
        fail(QStringLiteral("hibás memó hivatkozás: %1").arg(f.def.name), DbCode::Corrupt);
    return block;
}

QByteArray Table::Impl::blobBytes(const FieldLayout& f) const {
    const int idx = fieldIndexOf(f.def.name);
    if (state != EditState::Browse) {
        auto it = pendingBlobs.find(idx);
        // An empty pending value is returned too: it must hide the stored content, not fall back
        // to it.
        if (it != pendingBlobs.end()) return it->second;
    }
    const uint32_t b = blockOf(f, buffer());
    if (b == 0) return {};
    return file.readBlob(b);
}

bool Table::Impl::readNumber(const FieldLayout& f, std::optional<double>& value) const {
    // Three outcomes: "****" or blanks give true with no value, "12.5" gives true with 12.5, and
    // "12a4" gives false with no value. Callers choose whether false is an error.
    const char* p = buffer() + f.offset;
    value.reset();
    if (noNumberBytes(p, f.def.width)) return true;
    double v = 0;
    if (!parseStoredNumber(p, f.def.width, v)) return false;
    value = v;
    return true;
}

std::optional<double> Table::Impl::number(const FieldLayout& f) const {
    std::optional<double> v;
    if (!readNumber(f, v)) fail(QStringLiteral("hibás számérték a mezőben: %1").arg(f.def.name), DbCode::Corrupt);
    return v;
}

std::optional<bool> Table::Impl::logical(const FieldLayout& f) const {
    const int v = storedLogical(buffer()[f.offset]);
    if (v == -2) fail(QStringLiteral("hibás logikai érték a mezőben: %1").arg(f.def.name), DbCode::Corrupt);
    if (v < 0) return std::nullopt;
    return v == 1;
}

bool Table::isNull(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isBlob() && d->state != EditState::Browse) {
        auto it = d->pendingBlobs.find(d->fieldIndexOf(name));
        if (it != d->pendingBlobs.end()) return it->second.isEmpty();
    }
    // Tests the raw bytes without parsing, so an unreadable number such as "12a4" is not null,
    // though asString shows it as empty.
    return noValueBytes(d->buffer() + f.offset, f.def.width, f.def.isNumber());
}

QStringList Table::unreadableNumbers() const {
    // Lets a caller find the numbers that asString hides; '*' fill is not listed, since it counts
    // as no value.
    QStringList out;
    std::optional<double> v;
    for (const FieldLayout& f : d->file.layout())
        if (f.def.isNumber() && !d->readNumber(f, v)) out << f.def.name;
    return out;
}

QString Table::asString(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    switch (f.def.type) {
    case FieldType::Char: {
        const char* p = d->buffer() + f.offset;
        // Only the padding at the end is cut; leading blanks belong to the text.
        int n = f.def.width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
        return lx::fromCp1250(std::string_view(p, size_t(n)));
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        std::optional<double> v;
        return d->readNumber(f, v) && v ? numberText(*v, f.def) : QString();
    }
    case FieldType::Logical: {
        const auto b = d->logical(f);
        return b ? logicalText(*b) : QString();
    }
    case FieldType::Memo: return memo(name);
    case FieldType::Picture: return {};
    }
    return {};
}

std::optional<qint64> Table::asInteger(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isNumber()) {
        const auto v = d->number(f);
        if (!v) return std::nullopt;
        // The limit lies just below 2^63 (about 9.223e18), past which llround has no valid result.
        // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
        if (std::abs(*v) > 9.2e18) d->fail(QStringLiteral("túl nagy szám: %1").arg(f.def.name), DbCode::Conversion);
        return qint64(std::llround(*v));
    }
    if (f.def.type == FieldType::Logical) {
        const auto b = d->logical(f);
        if (!b) return std::nullopt;
        return *b ? 1 : 0;
    }
    const QString s = asString(name);
    double dv = 0;
    std::string plain;
    qint64 v = 0;
    switch (readNumberText(s, true, dv, &plain)) {
    case TextRead::Blank: return std::nullopt;
    case TextRead::Value:
        // Converts the digits directly, as a double would lose exactness above 2^53. A number too
        // large for qint64 fails here and falls through to the conversion error.
        if (std::from_chars(plain.data(), plain.data() + plain.size(), v).ec == std::errc()) return v;
        [[fallthrough]];
    case TextRead::Refused: break;
    }
    d->fail(QStringLiteral("nem egész szám: \"%1\" (%2)").arg(s.trimmed(), f.def.name), DbCode::Conversion);
}

std::optional<double> Table::asFloat(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isNumber()) return d->number(f);
    const QString s = asString(name);
    double v = 0;
    switch (readNumberText(s, false, v)) {
    case TextRead::Blank: return std::nullopt;
    case TextRead::Value: return v;
    case TextRead::Refused: break;
    }
    d->fail(QStringLiteral("nem szám: \"%1\" (%2)").arg(s.trimmed(), f.def.name), DbCode::Conversion);
}

std::optional<bool> Table::asBool(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Logical)
        d->fail(QStringLiteral("nem logikai mező: %1").arg(f.def.name), DbCode::Conversion);
    return d->logical(f);
}

QString Table::memo(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    // Character fields are taken as well. asString calls back here only for Memo fields, so the
    // two cannot loop.
    if (f.def.type == FieldType::Char) return asString(name);
    if (f.def.type != FieldType::Memo) d->fail(QStringLiteral("nem memó mező: %1").arg(f.def.name), DbCode::Conversion);
    return lx::fromCp1250(d->blobBytes(f));
}

QByteArray Table::picture(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Picture)
        d->fail(QStringLiteral("nem kép mező: %1").arg(f.def.name), DbCode::Conversion);
    QByteArray b = d->blobBytes(f);
    // No picture at all is a valid answer; only content that is present must be a BMP.
    if (!b.isEmpty() && !isBmp(b))
        d->fail(QStringLiteral("a kép mező tartalma nem BMP kép: %1").arg(f.def.name), DbCode::Corrupt);
    return b;
}

}  // namespace lx::dbase

/*
 * Changes records by way of one edit buffer and then writes them to the table file. append() and
 * edit() fill the buffer, the setters put field bytes into it or hold memo and picture values back
 * in pendingBlobs, and post() merges, writes and indexes the result, while cancel() drops it.
 * Deletes, recalls and setTextOfRecords() bypass the buffer, but like post() they take the write
 * lock, sync, note the record, write it and then mark the file as followed. pack() and empty()
 * copy the table into new files, swap them in and reopen with the tags renumbered.
 */
#include "platform/dbase/tableimpl.h"

#include "common/cp1250.h"
#include "common/syserror.h"
#include "platform/dbase/valuetext.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace lx::dbase {

// ---- field writing --------------------------------------------------------------------------

void Table::Impl::writeField(const FieldLayout& f, const QByteArray& bytes, bool rightAlign) {
    // Writes to the edit buffer only; the file sees the field at post().
    char* p = edit.data() + f.offset;
    // The full width is blanked first, so a shorter value leaves nothing of the old one, and empty
    // bytes make a blank field, which setNull() relies on.
    std::memset(p, ' ', size_t(f.def.width));
    // Longer bytes are cut to the width without an error; the number writers therefore check the
    // length before they call this.
    const qsizetype n = std::min<qsizetype>(bytes.size(), f.def.width);
    // Right-aligned, "12" in a field of width 5 starts at 5 - 2 = 3, behind three spaces.
    std::memcpy(p + (rightAlign ? f.def.width - n : 0), bytes.constData(), size_t(n));
}

// A whole number as sign and digits ("-0012"): written exactly, without leading zeros.
void Table::Impl::writeWholeNumber(const FieldLayout& f, const std::string& plain) {
    const bool neg = !plain.empty() && plain[0] == '-';
    // Skipping starts behind the sign and stops before the last digit: "-0012" gives "12", and
    // "000" still gives "0". An empty text stays empty and blanks the field.
    size_t b = neg ? 1 : 0;
    while (b + 1 < plain.size() && plain[b] == '0') ++b;
    QByteArray s = QByteArray::fromStdString(plain.substr(b));
    // The sign is put back except on zero, so "-000" is stored as "0".
    if (neg && s != "0") s.prepend('-');
    // The sign takes a place too: "-123" does not fit a width of 3. It is refused, since a cut
    // number would be a different number.
    if (s.size() > f.def.width)
        fail(QStringLiteral("a szám nem fér el a mezőben: %1 (%2)").arg(QString::fromLatin1(s), f.def.name),
             DbCode::Conversion);
    writeField(f, s, true);
}

// Rounds to the field's decimals and refuses what does not fit; setFloat() and the fields with
// decimals come through here.
void Table::Impl::writeNumber(const FieldLayout& f, double v) {
    // NaN and infinity would otherwise be formatted as words inside a number field.
    if (!std::isfinite(v)) fail(QStringLiteral("érvénytelen szám: %1").arg(f.def.name), DbCode::Conversion);
    QByteArray s = QByteArray::number(v, 'f', f.def.decimals);
    // A small negative value can round to zero: -0.004 with two decimals gives "-0.00", whose 3
    // zeros equal its length 5 less 2, so the sign goes. "-0.05" has only 2 zeros and keeps it.
    if (s == "-0" || (s.startsWith("-0.") && s.count('0') == s.size() - 2)) s.remove(0, 1);
    // Checked after rounding, which can add a digit: 99.96 with one decimal becomes "100.0" and no
    // longer fits a width of 4.
    if (s.size() > f.def.width)
        fail(QStringLiteral("a szám nem fér el a mezőben: %1 (%2)").arg(QString::fromLatin1(s), f.def.name),
             DbCode::Conversion);
    writeField(f, s, true);
}

// ---- editing -----------------------------------------------------------------------------------

void Table::append() {
    d->requireOpen();
    d->requireBrowse();
    // Nothing is added to the file yet, and the current record stays as it is, so cancel() simply
    // returns to it.
    d->edit.assign(size_t(d->file.recordLength()), ' ');
    d->pendingBlobs.clear();
    d->state = EditState::Insert;
}

void Table::edit() {
    d->requireOpen();
    d->requireBrowse();
    if (d->cur == 0) d->fail(QStringLiteral("nincs aktuális rekord"), DbCode::WrongState);
    d->read(d->cur, d->rec);  // edit what is in the file now
    d->edit = d->rec;
    // This copy is not touched by the setters. Comparing it with the buffer shows what was changed
    // here, and comparing it with the file shows what was changed elsewhere.
    d->editBase = d->rec;
    d->editCount = d->file.recordCount();
    d->pendingBlobs.clear();
    d->state = EditState::Edit;
}

// A refusal in takeOthersChange() leaves the state and pendingBlobs alone, so the same edit can be
// posted again or cancelled.
void Table::post() {
    d->requireEditing();
    Impl& m = *d;
    WriteLock lock(m.file);
    // The tags must take in other openers' writes before this one, because markFollowed() below
    // declares everything up to then as followed.
    m.syncFile(true, true);
    // The record as the file holds it now: another program or opener may have written it since the
    // edit began. Nothing is written (no memo value either) before that is settled.
    std::string now;
    if (m.state == EditState::Edit) {
        // The read fills `now` even when the count test then decides; for an insert it stays empty
        // and is not used.
        const bool gone = !m.read(m.cur, now) || m.file.recordCount() < m.editCount;
        if (gone || now != m.editBase) m.takeOthersChange(now, gone);
    }
    // Memo values go out before the record, which has to hold the number of the block each was
    // given.
    for (auto& [idx, bytes] : m.pendingBlobs) {
        const FieldLayout& f = m.file.layout()[size_t(idx)];
        // An empty value means the field was cleared: its block number is blanked and no block is
        // written.
        if (bytes.isEmpty()) {
            m.writeField(f, QByteArray(), false);
        } else {
            const uint32_t block = m.file.writeBlob(bytes);
            m.writeField(f, QByteArray::number(block), true);
        }
    }
    uint32_t r;
    if (m.state == EditState::Insert) {
        m.edit[0] = ' ';
        r = m.file.appendRecord(m.edit.data());
    } else {
        r = m.cur;
        m.edit[0] = now[0];  // the deletion mark as the file has it
        // The note has to precede the write. An appended record needs none, as other openers find
        // it by the grown record count.
        m.noteInPlace(r);
        m.file.writeRecord(r, m.edit.data());
    }
    m.putTags(r, m.edit.data());
    // Comes after the last write, so that this opener does not later take its own write for
    // another program's.
    m.markFollowed();
    m.mdxDirty = true;
    m.rec = m.edit;
    m.cur = r;
    // The posted record becomes current without a test against the filter, so it stays current
    // even where the filter would hide it.
    m.eof = m.bof = false;
    m.state = EditState::Browse;
    m.pendingBlobs.clear();
}

QString Table::Impl::valueText(const FieldLayout& f, const char* data) const {
    QString text;
    try {
        if (f.def.type == FieldType::Picture) {
            // A picture is only named; its data is not read.
            text = blockOf(f, data) != 0 ? QStringLiteral("kép") : QString();
        } else if (f.def.type == FieldType::Memo) {
            const uint32_t b = blockOf(f, data);
            // Line breaks and runs of spaces are folded, so the value fits into one line of a
            // message.
            if (b != 0) text = lx::fromCp1250(file.readBlob(b)).simplified();
            if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
        } else {
            text = lx::fromCp1250(std::string_view(data + f.offset, size_t(f.def.width))).trimmed();
        }
    } catch (const DbError&) {
        text = QStringLiteral("?");  // a damaged value is named all the same
    }
    // An empty value gets a word of its own, or the message would show a field name with nothing
    // after it.
    return text.isEmpty() ? QStringLiteral("üres") : text;
}

// Compares three versions of each field: the start of the edit, the file and the buffer. With a
// start of 10, file 20 and buffer 10 take 20; file 10 and buffer 30 take 30; 20 in both is no
// clash; file 20 and buffer 30 clash.
void Table::Impl::takeOthersChange(const std::string& now, bool gone) {
    auto refuse = [&](const QString& what) {
        fail(QStringLiteral("A rekordot időközben egy másik program %1, a változás nem íródott ki !!!").arg(what),
             DbCode::EditConflict);
    };
    // A record deleted or gone stays so: the edit keeps its start, so that every post is refused.
    if (gone) refuse(QStringLiteral("törölte vagy a táblából eltávolította"));
    // Set before any later refusal, so the current record shows the file's bytes even when the
    // post fails.
    rec = now;
    // Only a deletion made since the edit began counts; a record that was already deleted at the
    // start can still be posted.
    if (now[0] == '*' && editBase[0] != '*') refuse(QStringLiteral("törölte"));
    std::string merged = now;
    QStringList clashes;
    const auto& fields = file.layout();
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldLayout& f = fields[i];
        const size_t at = size_t(f.offset), width = size_t(f.def.width);
        const bool theirs = now.compare(at, width, editBase, at, width) != 0;
        if (f.def.isBlob()) {
            // A changed block number is a change: the other writer stored a value of its own.
            if (theirs && pendingBlobs.count(int(i)))
                clashes << QStringLiteral("%1: %2").arg(f.def.name, valueText(f, now.data()));
            // The merged record keeps the file's block number here; a pending value replaces it
            // later in post().
            continue;
        }
        // `merged` started as the file's record, so skipping the field leaves the file's value in
        // it.
        if (edit.compare(at, width, editBase, at, width) == 0) continue;  // not changed here
        if (theirs && edit.compare(at, width, now, at, width) != 0)
            clashes << QStringLiteral("%1: %2").arg(f.def.name, valueText(f, now.data()));
        merged.replace(at, width, edit, at, width);
    }
    // The edit goes on from the record as the file holds it, with its own values over it.
    edit = std::move(merged);
    // Has to happen before the refusal, which throws. If the file does not change again, the next
    // post finds it equal to this start and writes the edit's values over the clashing ones.
    editBase = now;
    if (!clashes.isEmpty()) refuse(QStringLiteral("módosította (%1)").arg(clashes.join(QStringLiteral(", "))));
}

// Touches neither the file nor the current record, and does no harm when no edit is pending.
void Table::cancel() {
    d->state = EditState::Browse;
    d->pendingBlobs.clear();
    d->edit.clear();
}

// Converts the text by the field's type. Blank text clears a number or logical field, while text
// that cannot be read as its type is refused and leaves the buffer unchanged.
void Table::setString(const QString& name, const QString& value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    switch (f.def.type) {
    // Text longer than the field is cut, where a number would be refused.
    case FieldType::Char: d->writeField(f, lx::toCp1250Bytes(value), false); return;
    case FieldType::Numeric:
    case FieldType::Float: {
        double v = 0;
        std::string plain;
        switch (readNumberText(value, f.def, v, &plain)) {
        case TextRead::Blank: setNull(name); return;
        case TextRead::Refused:
            d->fail(QStringLiteral("nem szám: \"%1\" (%2)").arg(value, f.def.name), DbCode::Conversion);
        case TextRead::Value: break;
        }
        // Whole numbers are written from their digits and not through the double, which is exact
        // only up to 2^53: 9007199254740993 would end in 2.
        if (isWholeNumberField(f.def))
            d->writeWholeNumber(f, plain);
        else
            d->writeNumber(f, v);
        return;
    }
    case FieldType::Logical: {
        bool b = false;
        switch (readLogicalText(value, b)) {
        case TextRead::Blank: setNull(name); return;
        case TextRead::Refused:
            d->fail(QStringLiteral("nem logikai érték: \"%1\" (%2)").arg(value, f.def.name), DbCode::Conversion);
        case TextRead::Value: break;
        }
        setBool(name, b);
        return;
    }
    case FieldType::Memo: setMemo(name, value); return;
    case FieldType::Picture:
        d->fail(QStringLiteral("kép mezőbe nem írható szöveg: %1").arg(f.def.name), DbCode::Conversion);
    }
}

void Table::setInteger(const QString& name, qint64 value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    // Other field types get the digits as text, under the rules of setString().
    if (!f.def.isNumber()) {
        setString(name, QString::number(value));
        return;
    }
    // Without decimals the digits are written exactly; with decimals the value passes through a
    // double, so 5 becomes "5.00" in a field with two.
    if (f.def.decimals == 0) {
        d->writeWholeNumber(f, std::to_string(value));
    } else {
        d->writeNumber(f, double(value));
    }
}

void Table::setFloat(const QString& name, double value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    // Unlike setInteger(), there is no fallback to text for other field types.
    if (!f.def.isNumber()) d->fail(QStringLiteral("nem szám mező: %1").arg(f.def.name), DbCode::Conversion);
    d->writeNumber(f, value);
}

void Table::setBool(const QString& name, bool value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Logical)
        d->fail(QStringLiteral("nem logikai mező: %1").arg(f.def.name), DbCode::Conversion);
    d->edit[size_t(f.offset)] = value ? 'T' : 'F';
}

void Table::setNull(const QString& name) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    // An empty entry differs from no entry: without one, post() keeps the block number the record
    // has; with an empty one it blanks it.
    if (f.def.isBlob())
        d->pendingBlobs[d->fieldIndexOf(name)] = QByteArray();
    else
        d->writeField(f, QByteArray(), false);
}

void Table::setMemo(const QString& name, const QString& text) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type == FieldType::Char) {
        setString(name, text);
        return;
    }
    if (f.def.type != FieldType::Memo) d->fail(QStringLiteral("nem memó mező: %1").arg(f.def.name), DbCode::Conversion);
    // Held in memory until post(), so a cancelled edit leaves no blocks in the memo file. Setting
    // the field again replaces the earlier value.
    d->pendingBlobs[d->fieldIndexOf(name)] = lx::toCp1250Bytes(text);
}

void Table::setPicture(const QString& name, const QByteArray& bmp) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Picture)
        d->fail(QStringLiteral("nem kép mező: %1").arg(f.def.name), DbCode::Conversion);
    // An empty picture passes, as it clears the field.
    if (!bmp.isEmpty() && !isBmp(bmp))
        d->fail(QStringLiteral("a kép nem BMP formátumú: %1").arg(f.def.name), DbCode::Conversion);
    d->pendingBlobs[d->fieldIndexOf(name)] = bmp;
}

// Only marks the record; its space is given back by pack(). Afterwards a neighbour becomes current
// unless deleted records are shown.
void Table::deleteRecord() {
    d->requireOpen();
    // The new record is not in the file yet, so dropping the edit is the whole deletion.
    if (d->state == EditState::Insert) {
        cancel();
        return;
    }
    if (d->state == EditState::Edit) cancel();
    if (d->cur == 0) d->fail(QStringLiteral("nincs törölhető rekord"), DbCode::WrongState);
    {
        // The inner block ends the lock before the search for the next record.
        WriteLock lock(d->file);
        d->syncFile(true, true);
        d->noteInPlace(d->cur);
        // Only the mark changes and no keys are touched: the tags go on holding deleted records.
        d->file.writeDeleteFlag(d->cur, '*');
        d->markFollowed();
        d->mdxDirty = true;
    }
    const uint32_t gone = d->cur;
    // The bytes and the pass flag are read again before the moves below, which must see the record
    // as deleted.
    d->read(gone, d->rec);
    d->rereadPasses(gone);
    if (d->showDeleted) return;
    std::string tmp;
    uint32_t r = d->step(gone, true, tmp);
    if (r != 0) {
        d->setCurrentRead(r, tmp);
        d->eof = d->bof = false;
        return;
    }
    // No visible record follows, so the one before becomes current. Deleting the last of three
    // leaves record 2 current with eof set and bof clear; with no visible record left, both are
    // set.
    r = d->moveTo(gone, false);
    d->eof = true;
    d->bof = r == 0;
}

bool Table::isDeleted() const {
    // A record being edited or inserted reports false, whatever its mark in the file.
    if (d->state != EditState::Browse || d->cur == 0) return false;
    return !d->rec.empty() && d->rec[0] == '*';
}

void Table::recall() {
    d->requireOpen();
    d->requireBrowse();
    if (d->cur == 0) d->fail(QStringLiteral("nincs aktuális rekord"), DbCode::WrongState);
    WriteLock lock(d->file);
    d->syncFile(true, true);
    d->noteInPlace(d->cur);
    d->file.writeDeleteFlag(d->cur, ' ');
    d->markFollowed();
    d->mdxDirty = true;
    d->read(d->cur, d->rec);
    // Its flag was learnt while the record was deleted, so it has to be taken again.
    d->rereadPasses(d->cur);
}

void Table::recallAll() {
    d->requireOpen();
    d->requireBrowse();
    WriteLock lock(d->file);
    d->syncFile(true, true);
    std::string tmp;
    for (uint32_t r = 1; r <= d->file.recordCount(); ++r)
        if (d->read(r, tmp) && tmp[0] == '*') {
            // Only records with a mark are written, each noted just before its own write.
            d->noteInPlace(r);
            d->file.writeDeleteFlag(r, ' ');
        }
    // Many marks may have changed, so the flags are dropped as a whole and learnt again when
    // needed, instead of one by one.
    d->forgetFlags();
    d->markFollowed();
    d->mdxDirty = true;
    if (d->cur != 0) d->read(d->cur, d->rec);
}

// Writes one text into a character field of many records and returns how many were really written.
// It skips the edit buffer and the check for other writers' changes, as each record is read and
// written under one lock.
qint64 Table::setTextOfRecords(const std::vector<Bookmark>& records, const QString& field, const QString& text) {
    d->requireOpen();
    d->requireBrowse();
    Impl& m = *d;
    const FieldLayout& f = m.layoutOf(field);
    if (f.def.type != FieldType::Char)
        m.fail(QStringLiteral("nem szöveg mező: %1").arg(f.def.name), DbCode::Conversion);
    // The field's bytes as a post would write them.
    std::string bytes(size_t(f.def.width), ' ');
    const QByteArray cp = lx::toCp1250Bytes(text);
    // Cut to the width or padded with the spaces already there, as writeField() does it.
    std::memcpy(bytes.data(), cp.constData(), std::min(bytes.size(), size_t(cp.size())));
    qint64 written = 0;
    {
        WriteLock lock(m.file);
        m.syncFile(true, true);
        std::string tmp;
        try {
            for (const Bookmark r : records) {
                // Records that cannot be read and deleted ones are passed over without an error.
                if (!m.read(r, tmp) || tmp[0] == '*') continue;
                // A record that already holds the text is neither written nor counted, so a number
                // given twice counts once.
                if (tmp.compare(size_t(f.offset), bytes.size(), bytes) == 0) continue;
                tmp.replace(size_t(f.offset), bytes.size(), bytes);
                m.noteInPlace(r);
                m.file.writeRecord(r, tmp.data());
                m.putTags(r, tmp.data());
                m.mdxDirty = true;
                ++written;
            }
        } catch (...) {
            // What was written stays written and known to the tags.
            m.markFollowed();
            // Runs with the lock still held, unlike the call after a full run. The new text may
            // have hidden the current record from the filter or changed its place.
            m.keepCurrent();
            throw;
        }
        m.markFollowed();
    }
    m.keepCurrent();
    return written;
}

void Table::setShowDeleted(bool on) {
    // Only the pass flags depend on this switch; the known deletion marks stay valid and spare
    // another read of the file.
    if (on != d->showDeleted) d->forgetPasses();
    d->showDeleted = on;
    // A pending edit is not moved away from its record.
    if (d->file.isOpen() && d->state == EditState::Browse && d->cur != 0) {
        std::string tmp;
        if (!d->visible(d->cur, tmp)) d->goFirst();
    }
}

// Expects the new files in place and the tags in step with the old records, since renumbering
// keeps their order and only exchanges the numbers.
void Table::Impl::reopenAfterReplace(bool exclusive, const std::vector<uint32_t>& newNumber) {
    // The path is taken before the file is closed.
    const QString p = file.path();
    // The change log was opened on the table's descriptor, so it is closed before the file and
    // opened again on the new one.
    changes.close();
    file.close();
    // The kept layout describes an index file with the old record numbers.
    mdxLayout = MdxLayout{};
    file.open(p, exclusive);
    changes.open(file.path(), file.fd());
    blank.assign(size_t(file.recordLength()), ' ');
    forgetFlags();
    for (auto& t : tags) t->renumber(newNumber, file.recordCount());
    markFollowed();
    // Comes last, as finding the first record needs the new file and the renumbered tags.
    goFirst();
}

std::optional<std::vector<uint32_t>> Table::Impl::rebuildFiles(bool keepRecords) {
    file.requireWritable();
    file.requireSameFile();
    // The table file as the copy starts: another program's write meanwhile would be lost with it.
    MdxTableFile before;
    if (!mdxTableFileOf(file.fd(), before)) file.ioFail(QStringLiteral("olvasási hiba"));
    const QString dbf = file.path();
    const QString dbt = file.dbtPath();
    const QString newDbf = dbf + QStringLiteral(".new");
    // An empty name stands for a table without a memo file and is tested for that below.
    const QString newDbt = file.hasBlobs() ? dbt + QStringLiteral(".new") : QString();
    const auto& layout = file.layout();
    const int len = file.recordLength();
    auto cleanup = [&] {
        QFile::remove(newDbf);
        if (!newDbt.isEmpty()) QFile::remove(newDbt);
    };
    try {
        FileWriter out(name(), newDbf);
        // The new files keep the table's memo format and share a new pairing token.
        const MemoFormat format = file.memoFormat();
        const uint32_t token = newDbt.isEmpty() ? 0 : newPairToken();
        std::optional<FileWriter> memoOut;
        uint32_t nextBlock = 1;
        if (!newDbt.isEmpty()) {
            memoOut.emplace(name(), newDbt);
            const QByteArray head = buildDbtHeader(QFileInfo(dbf).completeBaseName(), 1, format, token);
            memoOut->write(head.constData(), size_t(head.size()));
        }
        file.refreshHeader();
        // The header is read again first, so the new stamp is one above the latest in the file and
        // the change can be noticed.
        const uint32_t stamp = file.info().changeStamp + 1;
        // Written with a count of 0 to hold the place; the real count is known only after the scan
        // and overwrites it.
        const QByteArray head = buildDbfHeader(file.fields(), 0, stamp, format, token);
        out.write(head.constData(), size_t(head.size()));
        uint32_t kept = 0;
        std::string tmp;
        std::vector<uint32_t> newNumber(file.recordCount(), 0);
        // Without keepRecords the scan ends at record 0, so nothing is copied and newNumber stays
        // all zeros.
        file.scanRecords(1, keepRecords ? file.recordCount() : 0, scratch, [&](uint32_t r, const char* data) {
            if (data[0] == '*') return;
            // Numbers close up over deleted records: of four with the second deleted, newNumber
            // becomes 1, 0, 2, 3.
            newNumber[r - 1] = kept + 1;
            ++kept;
            // A record without memos is written as it was read.
            if (std::none_of(layout.begin(), layout.end(),
                             [&](const FieldLayout& f) { return f.def.isBlob() && blockOf(f, data) != 0; })) {
                out.write(data, size_t(len));
                return;
            }
            tmp.assign(data, size_t(len));
            for (const FieldLayout& f : layout) {
                if (!f.def.isBlob()) continue;
                const uint32_t b = blockOf(f, tmp.data());
                if (b == 0) continue;
                // Each value is read and encoded again behind the last one, so blocks no kept
                // record refers to are left behind.
                const QByteArray chain = encodeMemo(name(), format, file.readBlob(b), kBlockSize);
                memoOut->write(chain.constData(), size_t(chain.size()));
                const QByteArray num = QByteArray::number(nextBlock).rightJustified(f.def.width, ' ');
                std::memcpy(tmp.data() + f.offset, num.constData(), size_t(f.def.width));
                // Moves on by the blocks just written: a chain of 3 blocks placed at 5 makes the
                // next one start at 8.
                nextBlock += uint32_t(chain.size() / kBlockSize);
            }
            out.write(tmp.data(), size_t(len));
        });
        // The end-of-file byte that dBASE puts after the last record.
        out.write("\x1A", 1);
        // Final header with the record count.
        const QByteArray final = buildDbfHeader(file.fields(), kept, stamp, format, token);
        out.writeAt(0, final.constData(), size_t(final.size()));
        out.finish();
        if (memoOut) {
            // The memo header is written again now that the next free block is known.
            const QByteArray memoHead = buildDbtHeader(QFileInfo(dbf).completeBaseName(), nextBlock, format, token);
            memoOut->writeAt(0, memoHead.constData(), size_t(memoHead.size()));
            memoOut->finish();
        }
        MdxTableFile after;
        // empty() keeps no records, so a write made meanwhile does not matter to it, and it gets a
        // result or an exception.
        if (keepRecords && (!mdxTableFileOf(file.fd(), after) || !(after == before))) {
            cleanup();
            return std::nullopt;
        }
        // Both new files are finished before either old one is replaced.
        replaceFiles(dbf, dbt, newDbf, newDbt);
        return newNumber;
    } catch (...) {
        cleanup();
        throw;
    }
}

void Table::pack() {
    d->requireOpen();
    d->file.requireWritable();
    if (d->state != EditState::Browse) cancel();
    // The table must already be open exclusively; unlike empty(), this does not try to raise the
    // lock.
    if (!d->file.exclusive())
        d->fail(QStringLiteral("a tömörítéshez kizárólagos megnyitás kell"), DbCode::NeedExclusiveAccess);
    // The tags follow the records being copied; a copy during which another program wrote the
    // table file is made again, from the records as they are then.
    std::optional<std::vector<uint32_t>> newNumber;
    for (int round = 0; round < 3 && !newNumber; ++round) {
        // Repeated before each copy, because the tags are renumbered later and must match the
        // records that were copied.
        d->syncFile(true);
        newNumber = d->rebuildFiles(true);
    }
    if (!newNumber)
        d->fail(QStringLiteral("a táblát tömörítés közben egy másik program írta, a tömörítés nem történt meg"),
                DbCode::Locked);
    d->reopenAfterReplace(true, *newNumber);
    // The table is already packed here, so a failed index write is only logged.
    d->quietly([&] { d->writeIndexFile(); });
}

void Table::empty() {
    d->requireOpen();
    d->file.requireWritable();
    if (d->state != EditState::Browse) cancel();
    // Remembered so that a shared table is shared again afterwards, whether the emptying succeeds
    // or fails.
    const bool wasExclusive = d->file.exclusive();
    if (!d->file.tryUpgradeExclusive())
        d->fail(QStringLiteral("az ürítéshez kizárólagos használat kell: más is használja a táblát"),
                DbCode::NeedExclusiveAccess);
    std::vector<uint32_t> newNumber;
    try {
        // Dereferenced without a test, as nothing is returned empty-handed unless records are
        // kept.
        newNumber = *d->rebuildFiles(false);
    } catch (...) {
        if (!wasExclusive) d->file.downgradeShared();
        throw;
    }
    d->reopenAfterReplace(wasExclusive, newNumber);
    d->quietly([&] { d->writeIndexFile(); });
}

}  // namespace lx::dbase

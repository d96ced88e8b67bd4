/*
 * Keeps query results in memory and writes edits back to their table. Rows stores fields in large
 * blocks, and a Row either looks into a block (m_capacity 0) or owns an array. fromStatement fills
 * a snapshot; set gathers changes in m_pending, and update sends them through the Connection, then
 * reads the row back by its rowid. In an editable recordset m_rows and m_rowIds match by position,
 * so adding or deleting a row must change both.
 */
#include "core/db/Recordset.h"

#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/db/Statement.h"

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

namespace vf::db {

// ---------------------------------------------------------------- Row

const Value& Row::at(size_t i) const
{
    if (i >= m_size)
        throw std::out_of_range("Row::at");
    return m_data[i];
}

void Row::own(size_t capacity)
{
    // Never fewer than the present fields: a view of 5 asked for 2 gets an array of 5.
    capacity = std::max<size_t>(capacity, m_size);
    auto* data = new Value[capacity];
    if (m_capacity) {
        std::move(m_data, m_data + m_size, data);
        delete[] m_data;
    } else {
        std::copy(m_data, m_data + m_size, data); // a view leaves its recordset's fields as they are
    }
    m_data = data;
    m_capacity = quint32(capacity);
}

void Row::reserve(size_t n)
{
    if (!m_capacity || n > m_capacity)
        own(n);
}

void Row::resize(size_t n)
{
    // Gives a view fields of its own before any is cleared, so the recordset's block keeps its
    // values.
    reserve(n);
    // Fields cut off are reset at once, which frees what they held and lets a later growth within
    // the capacity show default values, not old ones.
    for (size_t i = n; i < m_size; ++i)
        m_data[i] = Value();
    m_size = quint32(n);
}

void Row::push_back(Value v)
{
    if (m_size == m_capacity)
        reserve(std::max<size_t>(8, size_t(m_capacity) * 2));
    m_data[m_size++] = std::move(v);
}

void Row::assign(const Value* from, const Value* to)
{
    const size_t n = size_t(to - from);
    // A view is dropped, not written through, because its fields belong to a block. An array that
    // is large enough is reused. release leaves a valid empty row should the allocation throw.
    if (n > m_capacity || !m_capacity) {
        release();
        if (n == 0)
            return;
        m_data = new Value[n];
        m_capacity = quint32(n);
    }
    std::copy(from, to, m_data);
    for (size_t i = n; i < m_size; ++i)
        m_data[i] = Value();
    m_size = quint32(n);
}

// ---------------------------------------------------------------- Rows

namespace {
// About 64 KB of fields a block: below the C library's threshold for mapping memory of its own, so
// the next recordset reuses the blocks the last one freed.
constexpr size_t kBlockFields = 2048;
} // namespace

Rows::Rows(const Rows& o)
{
    *this = o;
}

Rows& Rows::operator=(const Rows& o)
{
    if (this == &o)
        return *this;
    m_blocks.clear();
    m_rows.clear();
    m_rows.reserve(o.m_rows.size());
    for (const Row& r : o.m_rows) {
        // Rebuilds each row as a view into this object's blocks; copying the row list itself would
        // give every row an array of its own.
        Value* f = addRow(r.size());
        std::copy(r.begin(), r.end(), f);
    }
    return *this;
}

std::vector<Value>& Rows::blockFor(size_t width)
{
    // A row never spans two blocks: at 10 fields a row, 2048 fields take 204 rows and the last 8
    // stay unused. A row wider than that gets a block of its width. When m_blocks grows, its
    // vectors move but their buffers stay, so the rows' pointers hold.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < width) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockFields, width));
    }
    return m_blocks.back(); // filled within its capacity: its fields never move
}

void Rows::addView(Value* first, size_t width)
{
    Row r;
    // m_capacity stays 0, which marks the row as a view, so its destructor frees nothing.
    r.m_data = first;
    r.m_size = quint32(width);
    m_rows.push_back(std::move(r));
}

Value* Rows::addRow(size_t width)
{
    std::vector<Value>& b = blockFor(width);
    const size_t start = b.size();
    b.resize(start + width);
    addView(b.data() + start, width);
    return b.data() + start;
}

Row Rows::take(size_t i)
{
    Row& from = m_rows.at(i);
    Row out;
    out.reserve(from.size());
    // The source row keeps its size but is left with moved-from fields, so this suits a recordset
    // that is about to go, as in row() on a temporary.
    for (Value& v : from)
        out.m_data[out.m_size++] = std::move(v);
    return out;
}

// ---------------------------------------------------------------- Recordset

Recordset Recordset::fromStatement(
    Statement& st, qsizetype maxRows, const std::vector<FieldKind>& kinds, qint64 maxBytes, qint64 usedBefore)
{
    Recordset rs;
    const int n = st.columnCount();
    rs.m_names.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        rs.m_names.push_back(st.columnName(i));
        // A list of kinds shorter than the columns is completed with the statement's own.
        rs.m_kinds.push_back(size_t(i) < kinds.size() ? kinds[size_t(i)] : st.columnKind(i));
    }
    while (st.step()) {
        // Tested before the row is added: with maxRows 100, exactly 100 rows pass and the 101st
        // throws.
        if (maxRows >= 0 && qsizetype(rs.m_rows.size()) >= maxRows)
            throw DbError(SQLITE_TOOBIG, QStringLiteral("La consulta devuelve más de %1 filas.").arg(maxRows));
        // A row is charged before it is copied, so one that breaks the budget takes no room in a
        // block. With a limit of 1000 and 800 used before, this result may take 200.
        if (maxBytes >= 0) {
            rs.m_bytes += st.rowBytes();
            if (usedBefore + rs.m_bytes > maxBytes)
                throw DbError(SQLITE_TOOBIG, resultTooLargeText(maxBytes));
        }
        std::vector<Value>& block = rs.m_rows.blockFor(size_t(n));
        // Noted before appendRow lengthens the block. blockFor left room for n fields; adding more
        // could reallocate the block and leave earlier rows pointing at freed memory.
        const size_t start = block.size();
        st.appendRow(block, rs.m_kinds);
        rs.m_rows.addView(block.data() + start, size_t(n));
    }
    return rs;
}

Recordset Recordset::ofTexts(const QStringList& names, const std::vector<QStringList>& rows)
{
    Recordset rs;
    for (const QString& n : names) {
        rs.m_names.push_back(n);
        rs.m_kinds.push_back(FieldKind::Text);
    }
    for (const QStringList& texts : rows) {
        // Each row has as many fields as there are names, which field access by index relies on;
        // surplus texts are ignored.
        Row r(names.size());
        for (qsizetype i = 0; i < names.size() && i < texts.size(); ++i)
            r[size_t(i)] = Value(QVariant(texts.at(i)), FieldKind::Text);
        rs.m_rows.append(std::move(r));
    }
    return rs;
}

Recordset Recordset::ofValues(
    const QStringList& names, const std::vector<FieldKind>& kinds, const std::vector<QVariantList>& rows)
{
    Recordset rs;
    for (qsizetype i = 0; i < names.size(); ++i) {
        rs.m_names.push_back(names.at(i));
        rs.m_kinds.push_back(size_t(i) < kinds.size() ? kinds[size_t(i)] : FieldKind::Unknown);
    }
    for (const QVariantList& values : rows) {
        Row r(names.size());
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
            if (values.at(i).isValid() && !values.at(i).isNull())
                r[size_t(i)] = Value(values.at(i), rs.m_kinds[size_t(i)]);
        rs.m_rows.append(std::move(r));
    }
    return rs;
}

int Recordset::fieldIndex(const QString& name) const
{
    // When a query returns the same name twice, the first column wins; the other is reachable by
    // position.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const Value& Recordset::operator[](int i) const&
{
    // The cursor moves without checks, so a position before the first row, past the last or in an
    // empty recordset is caught here.
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        throw DbError(3021, QStringLiteral("No hay un registro actual."));
    if (i < 0 || i >= int(m_names.size()))
        throw DbError(3265, QStringLiteral("No se encuentra el campo %1.").arg(i));
    return m_rows[size_t(m_pos)][size_t(i)];
}

const Value& Recordset::operator[](const QString& name) const&
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(3265, QStringLiteral("No se encuentra el campo '%1'.").arg(name), ErrorCategory::MissingObject);
    return (*this)[i];
}

void Recordset::addNew()
{
    if (!m_conn)
        throw DbError(3251, QStringLiteral("El conjunto de registros no es actualizable."));
    // The cursor stays on its row until update stores the new one, so cancelUpdate has nothing to
    // restore.
    m_mode = EditMode::Adding;
    m_pending.clear();
}

void Recordset::edit()
{
    if (!m_conn)
        throw DbError(3251, QStringLiteral("El conjunto de registros no es actualizable."));
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        throw DbError(3021, QStringLiteral("No hay un registro actual."));
    m_mode = EditMode::Editing;
    m_pending.clear();
}

void Recordset::set(int i, const QVariant& v)
{
    // Setting a field outside addNew starts an edit of the current row, with edit()'s checks.
    if (m_mode == EditMode::None)
        edit();
    if (i < 0 || i >= int(m_names.size()))
        throw DbError(3265, QStringLiteral("No se encuentra el campo %1.").arg(i));
    // One entry per field, the last value winning, so no column is named twice in the statement.
    for (auto& p : m_pending) {
        if (p.first == i) {
            p.second = v;
            return;
        }
    }
    m_pending.emplace_back(i, v);
}

void Recordset::set(const QString& name, const QVariant& v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(3265, QStringLiteral("No se encuentra el campo '%1'.").arg(name), ErrorCategory::MissingObject);
    set(i, v);
}

qint64 Recordset::update()
{
    // With no edit open nothing is written: the current row's id comes back, or 0 when there is
    // none.
    if (m_mode == EditMode::None)
        return m_pos >= 0 && m_pos < int(m_rowIds.size()) ? m_rowIds[m_pos] : 0;
    QStringList cols;
    QVariantList vals;
    for (const auto& p : m_pending) {
        cols << m_names[p.first];
        vals << (p.second.isValid() ? storedValue(p.second, m_kinds[size_t(p.first)]) : nullValue());
    }
    qint64 id = 0;
    if (m_mode == EditMode::Adding) {
        id = m_conn->insertColumns(m_table, cols, vals);
        // Re-read the stored row so defaults and the generated key show.
        Statement st
            = m_conn->prepareNative(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_table)));
        st.bind(1, id);
        Row r;
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                r.push_back(st.column(i));
        // Keeps the row as wide as the names even when the read-back finds no row or another
        // number of columns.
        r.resize(m_names.size());
        m_rows.append(std::move(r));
        m_rowIds.push_back(id);
        m_pos = int(m_rows.size()) - 1;
    } else {
        // The row written is the one under the cursor now, so the cursor must not move between
        // edit() and update().
        id = m_rowIds[m_pos];
        if (!cols.isEmpty()) {
            m_conn->updateColumns(m_table, cols, vals, QStringLiteral("rowid=?"), { id });
            // A new value of the INTEGER PRIMARY KEY is the row's new id.
            const auto& info = m_conn->tableInfo(m_table);
            int keys = 0;
            int keyPos = -1;
            for (size_t i = 0; i < info.size(); ++i) {
                if (info[i].primaryKey) {
                    ++keys;
                    keyPos = int(i);
                }
            }
            // In SQLite a single key column declared exactly INTEGER stands for the rowid; with
            // INT, or a key over two columns, the id stays. keyPos counts table columns and
            // p.first counts fields, so both must be in the same order.
            if (keys == 1
                && info[size_t(keyPos)].declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                for (const auto& p : m_pending)
                    if (p.first == keyPos && p.second.isValid() && !isNullMarker(p.second))
                        id = p.second.toLongLong();
            // Stored before the read-back, which must look for the new id: after changing key 7 to
            // 12, rowid 7 finds nothing.
            m_rowIds[m_pos] = id;
            Statement st
                = m_conn->prepareNative(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_table)));
            st.bind(1, id);
            // Fields are overwritten in place, so references to this row stay valid and show what
            // the table stored.
            if (st.step())
                for (int i = 0; i < st.columnCount() && i < int(m_names.size()); ++i)
                    m_rows.row(size_t(m_pos))[size_t(i)] = st.column(i);
        }
    }
    // An exception above skips this, so the values of a refused write stay pending until update
    // runs again or cancelUpdate drops them.
    m_mode = EditMode::None;
    m_pending.clear();
    return id;
}

void Recordset::cancelUpdate()
{
    m_mode = EditMode::None;
    m_pending.clear();
}

void Recordset::deleteCurrent()
{
    if (!m_conn)
        throw DbError(3251, QStringLiteral("El conjunto de registros no es actualizable."));
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        throw DbError(3021, QStringLiteral("No hay un registro actual."));
    // The table goes first: if the delete throws, the snapshot still shows the row.
    m_conn->executeNative(
        QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdentifier(m_table)), { m_rowIds[m_pos] });
    // The cursor keeps its number and so lands on the following row, or at eof after the last:
    // deleting at 2 of 5 leaves the former row 3 current. A loop that deletes must not also call
    // moveNext for that row.
    m_rows.erase(size_t(m_pos));
    m_rowIds.erase(m_rowIds.begin() + m_pos);
}

} // namespace vf::db

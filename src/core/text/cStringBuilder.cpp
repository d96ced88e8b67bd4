/*
 * Keeps text in a buffer whose size is the allocation, while m_length says how much of it is
 * content. Additions first call ensureRoom, which grows the buffer by whole chunks, then copy into
 * the room gained; characters past m_length are leftovers that nothing reads. Clear and
 * HeapMinimize give memory back.
 */
#include "core/text/cStringBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace vf::text {

namespace {

[[noreturn]] void subscriptOutOfRange()
{
    throw std::out_of_range("Subscript out of range");
}

} // namespace

QString cStringBuilder::toString() const
{
    if (m_length == 0)
        return {};
    return QString(m_buffer.data(), m_length);
}

void cStringBuilder::ensureRoom(qsizetype needed)
{
    const qsizetype have = qsizetype(m_buffer.size());
    if (needed <= have)
        return;
    // Rounds up to whole chunks: with 8192 allocated and 8200 needed, (8 + 8191) / 8192 gives 1
    // more chunk, so 16384 in all.
    const qsizetype chunks = (needed - have + m_chunk - 1) / m_chunk;
    m_buffer.resize(size_t(have + chunks * m_chunk));
}

void cStringBuilder::SetTheString(QStringView text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    m_length = 0;
    Append(text);
}

void cStringBuilder::Clear()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_length = 0;
}

void cStringBuilder::AppendNL(QStringView text)
{
    Append(text);
    Append(u"\r\n");
}

void cStringBuilder::Append(QStringView text)
{
    if (text.isEmpty())
        return;
    ensureRoom(m_length + text.size());
    std::copy(text.begin(), text.end(), m_buffer.begin() + m_length);
    m_length += int(text.size());
}

void cStringBuilder::Append(QChar c)
{
    ensureRoom(m_length + 1);
    m_buffer[size_t(m_length++)] = c;
}

void cStringBuilder::Insert(int index, QStringView text)
{
    if (index < 0 || index > m_length)
        subscriptOutOfRange();
    if (text.isEmpty())
        return;
    const int n = int(text.size());
    ensureRoom(m_length + n);
    auto at = m_buffer.begin() + index;
    // The tail moves from its end backwards, since source and target overlap and a forward copy
    // would overwrite characters not yet moved.
    std::move_backward(at, m_buffer.begin() + m_length, m_buffer.begin() + m_length + n);
    std::copy(text.begin(), text.end(), at);
    m_length += n;
}

void cStringBuilder::Remove(int index, int count)
{
    // The sum is taken in 64 bits so that a large count cannot overflow and slip past the check.
    if (index < 0 || count < 0 || index > m_length || qint64(index) + count > m_length)
        subscriptOutOfRange();
    std::move(m_buffer.begin() + index + count, m_buffer.begin() + m_length, m_buffer.begin() + index);
    m_length -= count;
}

int cStringBuilder::Find(QStringView text, int start, Compare mode) const
{
    if (start <= 0)
        start = 1;
    if (text.isEmpty() || start > m_length)
        return 0;
    const QStringView content(m_buffer.data(), m_length);
    const Qt::CaseSensitivity cs = mode == Compare::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Positions count from 1 outside and from 0 in Qt: "bc" in "abcabc" from 3 searches from 2,
    // finds 4 and returns 5.
    const qsizetype at = content.indexOf(text, start - 1, cs);
    return at < 0 ? 0 : int(at + 1);
}

void cStringBuilder::HeapMinimize()
{
    qsizetype cap = qsizetype(m_buffer.size());
    // Drops chunks while a whole one is spare: 100 characters in 24576 leave 8192, no content
    // leaves 0.
    while (cap - m_length >= m_chunk)
        cap -= m_chunk;
    if (cap != qsizetype(m_buffer.size())) {
        m_buffer.resize(size_t(cap));
        m_buffer.shrink_to_fit();
    }
}

} // namespace vf::text

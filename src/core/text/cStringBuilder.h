#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace vf::text {

// Growable text buffer that grows and shrinks in whole chunks of characters.
// Insert and Remove throw std::out_of_range ("Subscript out of range") for an
// index beyond the content.
class cStringBuilder {
public:
    static constexpr int kDefaultChunk = 8192;

    int Length() const { return m_length; }
    int Capacity() const { return int(m_buffer.size()); }
    int ChunkSize() const { return m_chunk; }
    void SetChunkSize(int chars) { m_chunk = chars > 0 ? chars : 1; }

    QString toString() const;
    void SetTheString(QStringView text);
    void Clear();
    void AppendNL(QStringView text);
    void Append(QStringView text);
    void Append(QChar c);
    void AppendByVal(QStringView text) { Append(text); }
    void Insert(int index, QStringView text);
    void InsertByVal(int index, QStringView text) { Insert(index, text); }
    void Remove(int index, int count);

    enum class Compare { Binary, Text };
    // Position (from 1) of the first occurrence at or after start, 0 when none.
    int Find(QStringView text, int start = 1, Compare mode = Compare::Binary) const;
    void HeapMinimize();

private:
    void ensureRoom(qsizetype needed);

    std::vector<QChar> m_buffer; // size() is the allocation
    int m_length = 0;
    int m_chunk = kDefaultChunk;
};

} // namespace vf::text

/*
 * Walks the records depth first and feeds a line of text for each into one running SHA-1, then
 * adds the column footers. Order counts as much as content, because the recursion shares that
 * single hash.
 */
#include "support/GridChecksum.h"

#include "core/grid/GridModel.h"

#include <QCryptographicHash>

namespace vf::test {

namespace {

void addRecord(QCryptographicHash& h, const grid::Record& r)
{
    // The child count leads the line, so moving a child to another parent changes the digest even
    // if the records still come in the same sequence.
    QString line = QStringLiteral("R%1|").arg(r.childCount());
    for (int i = 0; i < r.itemCount(); ++i) {
        const grid::Cell* c = r.cellAt(i);
        // Doubles are written with 17 significant digits, enough to tell any two apart; the
        // default of six would hide small differences.
        const QVariant v = c->value();
        line += QStringLiteral("%1:%2:%3:%4%5%6|")
                    .arg(QString::number(v.typeId()),
                        v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString(),
                        c->text(), QString::number(int(c->isBold())),
                        c->textColor().isValid() ? QString::number(c->textColor().toHex(), 16) : QStringLiteral("-"),
                        c->background().isValid() ? QString::number(c->background().toHex(), 16) : QStringLiteral("-"));
    }
    h.addData(line.toUtf8());
    for (const auto& child : r.children())
        addRecord(h, *child);
}

} // namespace

QString gridChecksum(const grid::GridModel& grid)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& r : grid.records())
        addRecord(h, *r);
    for (const grid::Column* c : grid.columns())
        h.addData(QStringLiteral("F%1:%2|").arg(c->item()).arg(c->footerText()).toUtf8());
    return QString::fromLatin1(h.result().toHex().left(16));
}

} // namespace vf::test

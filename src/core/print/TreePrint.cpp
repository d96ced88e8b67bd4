/*
 * Links nodes into a tree and prints it as an indented outline in one print job. PrintTvw sets the
 * canvas that the other printing methods draw on, so it has to run first. The canvas position
 * carries the layout: a tick moves down, a branch moves right, and the text is printed there.
 * PrintNode expects its node's text to be on the page already and prints the children and
 * following siblings, which is why PrintTvw prints the start node itself.
 */
#include "core/print/TreePrint.h"

#include "core/services/Services.h"

#include <cmath>

namespace vf::print {

namespace {

const Color kBlack {};

PrintError missingObject()
{
    return PrintError(91, QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

long TreeViewSource::add(const QString& text, long parent)
{
    // parent must be negative or the index of a node added earlier. m_lastChild grows together
    // with nodes, so a new sibling is linked without walking the chain.
    const long n = long(nodes.size());
    nodes.push_back(TreeViewNode { text });
    m_lastChild.push_back(-1);
    if (parent < 0) {
        if (m_lastRoot >= 0)
            nodes[size_t(m_lastRoot)].next = n;
        m_lastRoot = n;
    } else {
        // Taken after the push_back above, which may move the vector's storage and would leave an
        // earlier reference dangling.
        long& last = m_lastChild[size_t(parent)];
        if (last >= 0)
            nodes[size_t(last)].next = n;
        else
            nodes[size_t(parent)].child = n;
        last = n;
    }
    return n;
}

void ClassImtree::setSize(int points)
{
    if (points > 0)
        m_printer->setFontSize(points);
}

void ClassImtree::PrintTvw(PrintCanvas& printer)
{
    m_printer = &printer;
    // Stays -1 for any other PrintStyle and for a selection outside the nodes; the error for that
    // is raised inside the try below, after the titles.
    long start = -1;
    if (PrintStyle == 1 || PrintStyle == 2) {
        if (!Tvw)
            throw missingObject();
        if (PrintStyle == 1) {
            if (Tvw->nodes.empty())
                throw PrintError(35600, QStringLiteral("Index out of bounds"));
            start = 0;
        } else if (Tvw->selected >= 0 && Tvw->selected < long(Tvw->nodes.size())) {
            start = Tvw->selected;
        }
    }
    try {
        PrintTitles();
        PrintFooterLine();
        // Set after the titles, which may have left their own size and weight on the canvas.
        setSize(FontSize);
        printer.setBold(FontBold);
        if (start < 0)
            throw missingObject();
        printer.print(Tvw->nodes[size_t(start)].text);
        if (BeforePrintNodes)
            BeforePrintNodes(printer);
        PrintNode(start, 0, 0, 0, 0);
        if (AfterPrintNodes)
            AfterPrintNodes(printer);
    } catch (...) {
        // What was drawn before the error is not sent.
        printer.killDoc();
        throw;
    }
    // Outside the try, so killDoc answers only to errors raised while drawing.
    printer.endDoc();
    if (AfterEndDoc)
        AfterEndDoc();
}

void ClassImtree::PrintTitles()
{
    PrintCanvas& p = *m_printer;
    auto title = [&](const QString& text, int size, bool bold) {
        if (text.isEmpty())
            return;
        setSize(size);
        p.setBold(bold);
        // Measured after the size and weight are set, since both change the width to centre.
        p.currentX = (p.scaleWidth() - p.textWidth(text)) / 2;
        p.print(text);
    };
    title(Title, TitleFontSize, TitleFontBold);
    title(SecondTitle, SecondTitleFontSize, SecondTitleFontBold);
    if (!Title.isEmpty() || !SecondTitle.isEmpty()) {
        p.printEmptyLine();
        p.printEmptyLine();
    }
}

void ClassImtree::PrintFooterLine()
{
    if (!PrintFooter)
        return;
    PrintCanvas& p = *m_printer;
    // The height and font size are restored at the end so that the outline goes on where it was,
    // both cut to whole numbers.
    const double keepY = std::trunc(p.currentY);
    const double keepSize = std::trunc(p.font.size);
    p.setFontSize(6);
    // Six lines of the small font above the page's end, so the font has to be set first.
    const double y = p.scaleHeight() - 6 * p.textHeight(QStringLiteral("Footer"));
    const QDateTime ahora = now();
    p.currentY = y;
    p.currentX = 0;
    p.print(ahora.date().toString(QStringLiteral("dd/MM/yyyy")));
    const QString fechaHora = ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The three footer texts share one height, so it is set again before each print.
    p.currentY = y;
    p.currentX = p.scaleWidth() - 2.5 * p.textWidth(fechaHora);
    p.print(fechaHora);
    const QString pagina = QStringLiteral("-Page ") + QString::number(p.page()) + QLatin1Char('-');
    p.currentY = y;
    p.currentX = (p.scaleWidth() - p.textWidth(pagina)) / 2;
    p.print(pagina);
    p.currentY = keepY;
    p.setFontSize(keepSize);
}

void ClassImtree::DrawTick(double dx)
{
    PrintCanvas& p = *m_printer;
    if (ConnectorStyle == 1) {
        // dx counts from the current x. Style 2 makes the same move without a line, and other
        // styles leave the position alone, so nothing is indented.
        const double x = p.currentX + dx;
        p.line(x, p.currentY, x, p.currentY + 100, kBlack);
        p.currentX = x;
        p.currentY += 100;
    } else if (ConnectorStyle == 2) {
        p.currentX += dx;
        p.currentY += 100;
    }
}

void ClassImtree::DrawBranch()
{
    PrintCanvas& p = *m_printer;
    if (ConnectorStyle == 1) {
        p.line(p.currentX, p.currentY, p.currentX + 100, p.currentY, kBlack);
        p.currentX += 100;
    } else if (ConnectorStyle == 2) {
        p.currentX += 100;
    }
}

void ClassImtree::DrawTrunk(double x, double y)
{
    if (ConnectorStyle == 1)
        m_printer->line(x, y, x, m_printer->currentY, kBlack);
}

void ClassImtree::PrintNode(long node, long level, double nodeX, double trunkX, double trunkY)
{
    PrintCanvas& p = *m_printer;
    const std::vector<TreeViewNode>& nodes = Tvw->nodes;
    // The walk down a sibling chain is a loop: only the depth of the tree nests calls.
    for (;;) {
        // Read before the children are printed, so that the comparisons further down also notice a
        // page break deep inside the subtree.
        const int page = p.page();
        const TreeViewNode& n = nodes[size_t(node)];
        if (n.child >= 0) {
            DrawTick(nodeX + 200);
            DrawBranch();
            // With the position at x 0 and nodeX 0, the tick goes to 200 and the branch to 300:
            // the child's text starts at 300 and its trunk stands at 200, beginning where the tick
            // began.
            const double childX = std::trunc(p.currentX);
            const double childTrunkY = p.currentY - 100;
            const double childTrunkX = p.currentX - 100;
            p.print(nodes[size_t(n.child)].text);
            if (p.page() != page) {
                PrintFooterLine();
                PrintNode(n.child, level + 1, childX, childTrunkX, 0);
            } else {
                PrintNode(n.child, level + 1, childX, childTrunkX, childTrunkY);
            }
        }
        if (n.next < 0)
            return;
        // At level 0 the siblings are other roots or neighbours of the selected node, which style
        // 2 leaves out.
        if (level == 0 && PrintStyle == 2)
            return;
        if (level != 0) {
            DrawTick(trunkX);
            // Comes after the tick, so the trunk reaches down to this sibling's branch; on a new
            // page it starts at the top edge.
            DrawTrunk(trunkX, p.page() != page ? 0 : trunkY);
            DrawBranch();
        }
        const double siblingX = std::trunc(p.currentX);
        p.print(nodes[size_t(n.next)].text);
        if (p.page() != page) {
            PrintFooterLine();
            trunkY = 0;
        }
        node = n.next;
        nodeX = siblingX;
    }
}

} // namespace vf::print

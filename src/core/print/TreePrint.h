#pragma once

#include "core/print/PrintCanvas.h"

#include <functional>
#include <vector>

namespace vf::print {

// What the tree printer reads of a tree view: its nodes in collection order (node 1 is
// nodes[0]), each with its text, first child and next sibling (-1: none), and the selected one.
struct TreeViewNode {
    QString text;
    long child = -1;
    long next = -1;
};

struct TreeViewSource {
    std::vector<TreeViewNode> nodes;
    long selected = -1;

    // Appends a node as the last child of `parent` (-1: the last root); returns its index.
    long add(const QString& text, long parent = -1);

private:
    std::vector<long> m_lastChild; // per node
    long m_lastRoot = -1;
};

// Prints a tree as an outline: the titles centred on the first page, one line per node in
// the tree's order, each child 300 twips right of its parent, joined by thin connector lines
// with ConnectorStyle 1, and an optional footer line on each page with the date, the date and
// time and "-Page N-". Font sizes of 0 keep the printer's current size. Errors reach the
// caller as PrintError; the job is dropped first.
class ClassImtree {
public:
    const TreeViewSource* Tvw = nullptr;
    long PrintStyle = 0; // 1 from node 1 with the roots after it; 2 the selected node's subtree
    long ConnectorStyle = 0; // 1 with connector lines, 2 indented only, else all at the left edge
    bool SecondTitleFontBold = false;
    bool TitleFontBold = false;
    int SecondTitleFontSize = 0;
    int TitleFontSize = 0;
    bool PrintFooter = false;
    QString SecondTitle;
    QString Title;
    bool FontBold = false;
    int FontSize = 0;

    // After the titles, the first footer and the start node's line; may print lines of its own.
    std::function<void(PrintCanvas&)> BeforePrintNodes;
    // After the last node, the job still open.
    std::function<void(PrintCanvas&)> AfterPrintNodes;
    std::function<void()> AfterEndDoc;

    // One print job on the printer.
    void PrintTvw(PrintCanvas& printer);

private:
    void DrawTrunk(double x, double y);
    void DrawTick(double dx);
    void DrawBranch();
    void PrintNode(long node, long level, double nodeX, double trunkX, double trunkY);
    void PrintTitles();
    void PrintFooterLine();
    void setSize(int points);

    PrintCanvas* m_printer = nullptr;
};

} // namespace vf::print

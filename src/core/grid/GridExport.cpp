#include "core/grid/GridExport.h"

#include "core/grid/GridModel.h"

namespace vf::grid {

ExportTable toExportTable(const GridModel& grid)
{
    ExportTable t;
    std::vector<const Column*> cols;
    for (const Column* c : grid.shownColumns()) {
        if (!c->isButtonColumn()) {
            cols.push_back(c);
            t.captions << c->caption();
            t.numberFormats.push_back(c->numberFormat());
        }
    }
    const int n = grid.rowCount();
    t.rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Row* row = grid.row(i);
        ExportRow out;
        if (row->isGroupRow()) {
            out.isGroup = true;
            out.groupCaption = row->groupCaption();
        } else {
            const Record* r = row->record();
            out.texts.reserve(cols.size());
            out.values.reserve(cols.size());
            for (const Column* c : cols) {
                out.texts.push_back(r->text(c->item()));
                out.values.push_back(r->value(c->item()));
            }
        }
        t.rows.push_back(std::move(out));
    }
    return t;
}

} // namespace vf::grid

#include "core/schema/ComprobarTablas.h"

#include "core/db/Connection.h"
#include "core/db/QuoteIdentifier.h"
#include "core/schema/AcumuladoStock.h"
#include "core/schema/BaseSchema.h"
#include "core/schema/MenuCatalogue.h"
#include "core/schema/PlannerStatistics.h"
#include "core/services/Services.h"
#include "core/startup/PasswordHash.h"

#include <QSet>

#include <array>
#include <exception>

namespace vf::schema {

const QString& textoActualizando()
{
    static const QString t = QStringLiteral("Actualizando Base de Datos... Por Favor Espere");
    return t;
}

namespace {

constexpr int kStepCount = 31;

// R: a probe the engine refuses while something is missing; the repair runs and the check
//    starts again from step 0.
// M: a query for a row; when it returns none, the missing rows are added and the check goes on.
// S: statements run at every check.
// T: a column type read and converted when still numeric.
enum class Kind { Repair, MissingRow, Statement, TypeProbe };

// One run of the check: the menu values that steps adding menu rows share.
struct Run {
    db::Connection& c;
    const Progress& progress;
    int step = 0; // the step running
    int menu = 0; // menu number for the next added menu row
    int item = 0; // item key (the command a submenu row hangs under)

    // False: stop. Inside a step the answer is not taken: the step finishes first.
    bool show() const { return progress(step, kStepCount, textoActualizando()); }
};

struct Step {
    Kind kind;
    const char* probe;
    void (*outside)(Run&); // rebuilds, each its own transaction, before the step's transaction
    void (*inside)(Run&); // the rest, in the step's transaction
};

// ---------------------------------------------------------------- helpers

QString str(const char* s)
{
    return QString::fromUtf8(s);
}

// Adds a declared column unless it is there already (then the repair counts it as done).
// Returns whether it was added.
bool ensureColumn(Run& r, const char* tableName, const char* columnName)
{
    const TableDef& t = table(str(tableName));
    if (r.c.columnExists(t.name, str(columnName)))
        return false;
    const ColumnDef* col = t.column(str(columnName));
    r.c.executeNative(addColumnSql(t, *col));
    return true;
}

void createTable(Run& r, const TableDef& t, int stage)
{
    r.c.executeNative(createTableSql(t, stage));
    for (const QString& ix : createIndexSql(t))
        r.c.executeNative(ix);
}

// In a repair, a table that exists already counts as done.
void ensureTable(Run& r, const char* name, int stage)
{
    const TableDef& t = table(str(name));
    if (!r.c.tableExists(t.name))
        createTable(r, t, stage);
}

void createTablesOfStep(Run& r, int step)
{
    for (const auto& t : tables())
        if (t.createdBy == step)
            createTable(r, t, step);
}

const db::ColumnInfo& existingColumn(db::Connection& c, const QString& tableName, const QString& column)
{
    for (const auto& ci : c.tableInfo(tableName))
        if (ci.name.compare(column, Qt::CaseInsensitive) == 0)
            return ci;
    throw db::DbError(
        1, QStringLiteral("no such column: %1.%2").arg(tableName, column), db::ErrorCategory::MissingObject);
}

// Re-creates a table with the declared layout as of `stage`: the columns it has, in their
// order, with their declared types, plus the columns that stage appends; relations kept.
void rebuildAt(Run& r, const char* tableName, int stage)
{
    const TableDef& t = table(str(tableName));
    const std::vector<db::ColumnInfo> current = r.c.tableInfo(t.name);
    if (current.empty())
        throw db::DbError(1, QStringLiteral("no such table: %1").arg(t.name), db::ErrorCategory::MissingObject);
    QStringList parts;
    auto present = [&current](const QString& n) {
        for (const auto& ci : current)
            if (ci.name.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const auto& ci : current) {
        if (const ColumnDef* decl = t.column(ci.name)) {
            ColumnDef d = *decl;
            d.name = ci.name;
            parts << columnSql(d, stage);
        } else {
            QString raw = db::quoteIdentifier(ci.name) + QLatin1Char(' ') + ci.declaredType;
            if (ci.notNull)
                raw += QStringLiteral(" NOT NULL");
            if (!ci.defaultValue.isEmpty())
                raw += QStringLiteral(" DEFAULT ") + ci.defaultValue;
            if (ci.primaryKey)
                raw += QStringLiteral(" PRIMARY KEY");
            parts << raw;
        }
    }
    for (const auto& decl : t.columns)
        if (decl.addedBy == stage && !present(decl.name))
            parts << columnSql(decl, stage);
    for (const auto& f : t.foreignKeys)
        if (present(f.column))
            parts << foreignKeySql(f);
    r.show();
    r.c.rebuildTable(t.name,
        QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoteIdentifier(t.name), parts.join(QStringLiteral(", "))), {},
        false);
}

// The batch number becomes text in place, when it is still a number.
void toText(Run& r, const char* tableName, const char* column, int stage)
{
    const db::ColumnInfo& ci = existingColumn(r.c, str(tableName), str(column));
    if (db::kindFromDeclaredType(ci.declaredType.toUtf8().constData()) == db::FieldKind::Integer)
        rebuildAt(r, tableName, stage);
}

// A counter column becomes the primary key; in this engine it is one already.
void ensurePrimaryKey(Run& r, const char* tableName, const char* column, int stage)
{
    if (!existingColumn(r.c, str(tableName), str(column)).primaryKey)
        rebuildAt(r, tableName, stage);
}

// The 'Mantenimiento de Tablas' command, or menu 5, command 9 without it.
void maintenanceItem(Run& r)
{
    const db::Recordset rs
        = r.c.query(QStringLiteral("select * from detalle_menue where nombre = 'Mantenimiento de Tablas'"));
    if (!rs.isEmpty()) {
        r.menu = int(rs.at(0, 0).toInt());
        r.item = int(rs.at(0, 1).toInt());
    } else {
        r.menu = 5;
        r.item = 9;
    }
}

// A new lists command: the highest command number plus one, in the 'Conlis' tab (the menu
// number stays as it was when no tab has that key).
void listsItem(Run& r)
{
    const db::Value max = r.c.scalar(QStringLiteral("select max(clave) from detalle_menue "));
    if (max.isNull())
        throw db::DbError(94, QStringLiteral("Uso no válido de Null"));
    r.item = int(max.toInt()) + 1;
    const db::Recordset rs = r.c.query(QStringLiteral("select id_menu from menue where clave = 'Conlis'"));
    if (!rs.isEmpty())
        r.menu = int(rs.at(0, 0).toInt());
}

// Rows added the way a recordset adds them: the columns not named stay empty.
void addSubmenu(Run& r, const char* nombre, int icon, const char* key)
{
    r.c.insertRow(QStringLiteral("submenu"), { r.menu, r.item, str(nombre), QVariant(), icon, QVariant(), str(key) });
}

void addCommand(Run& r, const char* nombre, int icon, const char* key)
{
    r.c.insertRow(QStringLiteral("detalle_menue"), { r.menu, r.item, str(nombre), QVariant(), icon, 0, str(key) });
}

// A new command of the system tab ('mnusis', menu 1 without it): the highest number plus one.
void systemItem(Run& r)
{
    listsItem(r);
    const db::Recordset rs = r.c.query(QStringLiteral("select id_menu from menue where clave = 'mnusis'"));
    r.menu = rs.isEmpty() ? 1 : int(rs.at(0, 0).toInt());
}

bool hasKey(Run& r, const char* table, const char* key)
{
    return !r.c.query(QStringLiteral("select * from %1 where ClaveTex = ?").arg(str(table)), { str(key) }).isEmpty();
}

// ---------------------------------------------------------------- steps

void step0(Run& r)
{
    ensureColumn(r, "mi_empresa", "recalcula");
}

void step1(Run& r)
{
    maintenanceItem(r);
    addSubmenu(r, "Alta de Corrales", 79, "altcor");
    r.c.execute(QStringLiteral("update submenu set ID_ico = 78 where nombre = 'Mixers'"));
}

void step2(Run& r)
{
    if (ensureColumn(r, "prescripcion_viajes", "ms_receta"))
        r.c.execute(QStringLiteral("update prescripcion_viajes set ms_receta = 100"));
}

// The cattle tab and its tables.
void step3(Run& r)
{
    for (int n = 6; n >= 3; --n) {
        r.c.execute(QStringLiteral("update menue set id_menu = ? where id_menu = ?"), { n + 1, n });
        r.c.execute(QStringLiteral("update detalle_menue set menue = ? where menue = ?"), { n + 1, n });
        r.c.execute(QStringLiteral("update submenu set menue = ? where menue = ?"), { n + 1, n });
    }
    const MenuTab& tab = cattleMenuTab();
    r.c.execute(QStringLiteral("insert into menue values (?, ?, ?)"), { tab.id, str(tab.caption), str(tab.key) });
    for (const auto& m : cattleMenuCommands())
        r.c.execute(QStringLiteral("insert into detalle_menue values (?, ?, ?, '', ?, ?, ?, 0)"),
            { m.tab, m.clave, str(m.nombre), m.icon, m.submenu, str(m.key) });
    for (const auto& e : cattleMenuEntries())
        r.c.execute(QStringLiteral("insert into submenu values (?, ?, ?, '', ?, ?, ?, 0)"),
            { e.tab, e.clave, str(e.nombre), e.icon, e.id, str(e.key) });
    createTablesOfStep(r, 3);
}

void step4Keys(Run& r)
{
    ensurePrimaryKey(r, "lectura_descarga", "id_mod", 4);
}

void step4(Run& r)
{
    ensureTable(r, "lectura_detalle_descarga", 4);
    ensureTable(r, "Prescripcion_detalle_rodeos", 4);
}

void step5(Run& r)
{
    ensureColumn(r, "viajes", "libre");
}

// The batch numbers first, the probed column last: a conversion that fails leaves the probe
// failing, so the next check tries again.
void step6Convert(Run& r)
{
    toText(r, "Detalle_Rem_Carne", "N_tropa", 6);
    toText(r, "detalle_rodeos", "N_tropa", 6);
    toText(r, "lectura_detalle_descarga", "N_tropa", 6);
    toText(r, "Pesadas", "N_tropa", 6);
    toText(r, "Detalle_trat_sanit", "Ntropa", 6);
    toText(r, "Prescripcion_detalle_rodeos", "N_tropa", 6);
}

void step6(Run& r)
{
    ensureColumn(r, "mi_empresa", "menuhac");
}

void step7(Run& r)
{
    ensureTable(r, "opciones_ignorar", 7);
    maintenanceItem(r);
    addSubmenu(r, "Opciones Ignorar", 79, "opig");
}

void step8Keys(Run& r)
{
    ensurePrimaryKey(r, "lectura_carga", "id_mod", 8);
}

void step8(Run& r)
{
    ensureTable(r, "lectura_carga_detalle_conc", 8);
    r.show();
    ensureColumn(r, "detalle_reporte", "subSqlDb");
    ensureColumn(r, "lectura_descarga", "ignora");
}

void step9(Run& r)
{
    toText(r, "Prescripcion_detalle_rodeos", "N_tropa", 9);
}

// Person 0, the feedlot itself, added through the probe's recordset.
void step10(Run& r)
{
    db::Recordset rs = r.c.openTable(QStringLiteral("proveedores"), QStringLiteral("where nro_prov = 0"));
    rs.addNew();
    rs.set(0, 0);
    rs.set(1, QStringLiteral("Propio"));
    rs.set(10, true);
    rs.set(11, true);
    rs.set(12, true);
    rs.update();
}

void step11(Run& r)
{
    ensureTable(r, "Cambio_categoria", 11);
    const db::Recordset rs
        = r.c.query(QStringLiteral("select * from detalle_menue where nombre = 'Gestion de Personas'"));
    if (!rs.isEmpty() && rs.at(0, 0).toInt() > 0)
        r.c.execute(QStringLiteral("update detalle_menue set Nombre = 'Recategorizacion', ID_ico = 61, submenu = 0, "
                                   "ClaveTex = 'cambcat' where clave = ?"),
            { rs.at(0, 1).toInt() + 1 });
}

void step12(Run& r)
{
    r.c.execute(
        QStringLiteral("update detalle_menue set Nombre = 'Informe Recorrida'  where nombre = 'Evolucion de Peso' "));
}

void step13(Run& r)
{
    if (ensureColumn(r, "mi_empresa", "no_inc_rod"))
        r.c.execute(QStringLiteral("update mi_empresa set no_inc_rod = 0;"));
}

void step14(Run& r)
{
    ensureColumn(r, "lectura_descarga", "ignora");
}

void step15(Run& r)
{
    if (ensureColumn(r, "categorias_hacienda", "cepv"))
        r.c.execute(QStringLiteral("update categorias_hacienda set cepv = 1;"));
    r.c.execute(QStringLiteral("update detalle_menue set nombre = 'Informe Recorrida' where nombre = 'Informe P/V/T'"));
}

void step16(Run& r)
{
    listsItem(r);
    addCommand(r, "Grafico de Horarios", 50, "grafhor");
}

void step17(Run& r)
{
    r.c.execute(QStringLiteral("update detalle_menue set Nombre = 'Compra/Cesión' where ClaveTex = 'inghac'"));
    r.c.execute(QStringLiteral("delete from submenu where nombre = 'Corrales'"));
}

void step18(Run& r)
{
    ensureTable(r, "Liberaciones", 18);
}
void step19(Run& r)
{
    ensureColumn(r, "lectura_viajes", "Mixer");
}
void step20(Run& r)
{
    ensureColumn(r, "rodeos", "rfid");
}

void step21(Run& r)
{
    const db::Value max = r.c.scalar(QStringLiteral("select max(clave) from detalle_menue "));
    if (max.isNull())
        throw db::DbError(94, QStringLiteral("Uso no válido de Null"));
    r.menu = 3;
    r.item = int(max.toInt()) + 1;
    addCommand(r, "Resultado por Tropa", 81, "rextro");
    maintenanceItem(r);
    addSubmenu(r, "Precios Por Categoria", 83, "prexcat");
    addSubmenu(r, "Precio Por Estadia", 82, "prexest");
    createTablesOfStep(r, 21);
}

void step22(Run& r)
{
    if (ensureColumn(r, "Cambio_categoria", "Cabezas"))
        r.c.execute(QStringLiteral("update cambio_categoria set Cabezas = 0;"));
}

void step23(Run& r)
{
    if (ensureColumn(r, "Cambio_categoria", "kg_cab"))
        r.c.execute(QStringLiteral("update cambio_categoria set kg_cab = 0;"));
    if (ensureColumn(r, "Cambio_categoria", "Engorde_D"))
        r.c.execute(QStringLiteral("update cambio_categoria set engorde_d = 0;"));
}

void step24(Run& r)
{
    ensureColumn(r, "Detalle_Rem_Carne", "Motivo_Muerte");
}

void step25(Run& r)
{
    if (ensureColumn(r, "mi_empresa", "Descarga_Auto"))
        r.c.execute(QStringLiteral("update mi_empresa set Descarga_Auto = 0;"));
}

// The automatic-trip templates: empty copies of the reading tables as they stand.
void step26(Run& r)
{
    for (TemplateKind k : { TemplateKind::Trips, TemplateKind::Loads, TemplateKind::Discharges }) {
        const TableDef t = templateTable(k, r.c.tableInfo(templateSource(k)));
        if (!r.c.tableExists(t.name))
            createTable(r, t, kCurrent);
    }
}

// The line's own counter key, appended.
void step27(Run& r)
{
    rebuildAt(r, "Detalle_Rem_Carne", 27);
}

void step28(Run& r)
{
    listsItem(r);
    addCommand(r, "Bonificacion Operarios", 85, "bonop");
}

// The commands a profile may be denied that had no row: the user reports (the row stands for the
// ribbon's "Reportes Creados", which shows the definitions), the corral editor and "cc".
void step29(Run& r)
{
    if (!hasKey(r, "detalle_menue", "reportes")) {
        listsItem(r);
        addCommand(r, "Reportes Creados", 58, "reportes");
    }
    if (!hasKey(r, "submenu", "corrales")) {
        maintenanceItem(r);
        addSubmenu(r, "Corrales Fisicos", 79, "corrales");
    }
    if (!hasKey(r, "detalle_menue", "cc")) {
        systemItem(r);
        addCommand(r, "Barra de Mensajes", 5, "cc");
    }
}

// Trips keep the kilos typed as their total, and their order becomes the order of the list: the
// places are first renumbered as the list showed them until then, by hour.
void step30(Run& r)
{
    const TableDef& t = table(str("viajes"));
    if (!r.c.columnExists(t.name, str("kg_viaje"))) {
        const db::Recordset rs = r.c.queryNative(QStringLiteral("SELECT id FROM viajes ORDER BY hora, orden, id"));
        qint64 n = 0;
        for (const auto& row : rs.rows())
            r.c.executeNative(QStringLiteral("UPDATE viajes SET orden = ? WHERE id = ?"), { ++n, row.at(0).variant() });
    }
    ensureColumn(r, "viajes", "kg_viaje");
}

const std::array<Step, kStepCount>& steps()
{
    static const std::array<Step, kStepCount> s { {
        { Kind::Repair, "select recalcula from mi_empresa", nullptr, step0 },
        { Kind::MissingRow, "select * from submenu where nombre = 'Alta de Corrales'", nullptr, step1 },
        { Kind::Repair, "select ms_receta from prescripcion_viajes", nullptr, step2 },
        { Kind::MissingRow, "select * from menue where Descripción_Menue = '&Hacienda'", nullptr, step3 },
        { Kind::Repair, "select * from prescripcion_detalle_rodeos", step4Keys, step4 },
        { Kind::Repair, "select libre from viajes", nullptr, step5 },
        { Kind::Repair, "select menuhac from mi_empresa", step6Convert, step6 },
        { Kind::Repair, "select * from opciones_ignorar", nullptr, step7 },
        { Kind::Repair, "select * from Lectura_Carga_Detalle_Conc", step8Keys, step8 },
        { Kind::TypeProbe, "select n_tropa from prescripcion_detalle_rodeos", step9, nullptr },
        { Kind::MissingRow, "select * from proveedores where nro_prov = 0", nullptr, step10 },
        { Kind::Repair, "select * from cambio_categoria", nullptr, step11 },
        { Kind::Statement, nullptr, nullptr, step12 },
        { Kind::Repair, "select no_inc_rod from mi_empresa", nullptr, step13 },
        { Kind::Repair, "select ignora from Lectura_descarga", nullptr, step14 },
        { Kind::Repair, "select cepv from categorias_hacienda", nullptr, step15 },
        { Kind::MissingRow, "select * from detalle_menue where nombre = 'Grafico de Horarios'", nullptr, step16 },
        { Kind::Statement, nullptr, nullptr, step17 },
        { Kind::Repair, "select * from Liberaciones", nullptr, step18 },
        { Kind::Repair, "select mixer from Lectura_viajes", nullptr, step19 },
        { Kind::Repair, "select rfid from rodeos", nullptr, step20 },
        { Kind::MissingRow, "select * from detalle_menue where nombre = 'Resultado por Tropa'", nullptr, step21 },
        { Kind::Repair, "select cabezas from cambio_categoria where id = 0", nullptr, step22 },
        { Kind::Repair, "select kg_cab from cambio_categoria where id = 0", nullptr, step23 },
        { Kind::Repair, "select Motivo_Muerte from detalle_rem_carne where id_mov = 0", nullptr, step24 },
        { Kind::Repair, "select Descarga_Auto from mi_empresa", nullptr, step25 },
        { Kind::Repair, "select * from Viajes_Automaticos", nullptr, step26 },
        { Kind::Repair, "select Id_Prop from detalle_rem_carne", step27, nullptr },
        { Kind::MissingRow, "select * from detalle_menue where nombre = 'Bonificacion Operarios'", nullptr, step28 },
        { Kind::MissingRow,
            "select d.clave from detalle_menue d, detalle_menue c, submenu s where d.ClaveTex = 'reportes' "
            "and c.ClaveTex = 'cc' and s.ClaveTex = 'corrales'",
            nullptr, step29 },
        { Kind::Repair, "select kg_viaje from viajes", nullptr, step30 },
    } };
    return s;
}

// The repair: rebuilds first, then the rest with the probe checked again before the commit,
// so a repair that does not make its probe pass changes nothing of its own.
void repair(Run& r, const Step& s)
{
    r.show();
    if (s.outside)
        s.outside(r);
    db::Transaction tx(r.c);
    if (s.inside)
        s.inside(r);
    if (!r.c.probe(str(s.probe))) {
        // The engine's own description of what is still missing.
        r.c.prepare(str(s.probe));
    }
    tx.commit();
}

void inTransaction(Run& r, void (*fn)(Run&))
{
    db::Transaction tx(r.c);
    fn(r);
    tx.commit();
}

struct Failure {
    int number;
    QString description;
};

// Every declared index, once every table is in place: an index declared after a file was
// made reaches it here, and the earlier ones it replaces go; then the stock's running totals
// with their triggers and the planner's statistics the file lacks. One read each finds what is
// missing, so a current file costs three queries.
void ensureIndexes(Run& r)
{
    QSet<QString> present;
    {
        db::Statement st = r.c.prepareNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
        while (st.step())
            present.insert(st.columnText(0).toLower());
    }
    QStringList work;
    for (const auto& t : tables()) {
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            if (!present.contains(t.indexes[i].name.toLower()))
                work << createIndexSql(t)[qsizetype(i)];
            for (const QString& old : t.indexes[i].replaces)
                if (present.contains(old.toLower()))
                    work << QStringLiteral("DROP INDEX IF EXISTS ") + db::quoteIdentifier(old);
        }
    }
    db::Transaction tx(r.c);
    if (!work.isEmpty())
        r.show();
    for (const QString& sql : work)
        r.c.executeNative(sql);
    ensureAcumuladoStock(r.c, [&r] { r.show(); });
    ensurePlannerStatistics(r.c);
    tx.commit();
}

// Passwords of users who are not operators are kept hashed; one stored in clear (an old
// file) is hashed here, not only when its user signs in. Operators' stay readable: the upload
// sends them to the tablets.
void hashClearPasswords(Run& r)
{
    std::vector<std::pair<qint64, QString>> clear;
    for (const auto& row : r.c.queryNative(QStringLiteral("SELECT rowid, clave FROM usuario WHERE "
                                                          "coalesce(operario, 0) = 0 AND clave IS NOT NULL"))
                               .rows())
        if (!startup::isPasswordHash(row.at(1).toString()))
            clear.emplace_back(row.at(0).toInt(), row.at(1).toString());
    if (clear.empty())
        return;
    db::Transaction tx(r.c);
    for (const auto& [rowid, clave] : clear)
        r.c.executeNative(
            QStringLiteral("UPDATE usuario SET clave = ? WHERE rowid = ?"), { startup::hashPassword(clave), rowid });
    tx.commit();
}

} // namespace

CheckResult Comprobar_Tablas(db::Connection& c, const Progress& progress)
{
    CheckResult result;
    auto fail = [&](int step, const Failure& f, bool report) {
        progress(step + 1, kStepCount);
        result.outcome = Outcome::failed({ f.number, f.description });
        result.failedStep = step;
        if (report) {
            result.reported = true;
            msgBox(f.description + QStringLiteral(" en procedimiento Comprobar_Tablas "), MsgIcon::Critical,
                MsgButtons::Ok, QStringLiteral("Error ") + QString::number(f.number));
        }
        return result;
    };
    if (c.inTransaction())
        return fail(-1, { 5, QStringLiteral("Comprobar_Tablas no puede correr dentro de una transacción.") }, false);

    Run run { c, progress };
    if (!run.show()) {
        result.outcome = Outcome::cancelled();
        return result;
    }
    // Each repair makes its probe pass, so the check restarts at most once per repairable step.
    int restarts = 0;
    for (int n = 0; n < kStepCount; ++n) {
        const Step& s = steps()[n];
        run.step = n;
        try {
            switch (s.kind) {
            case Kind::Repair:
                if (!c.probe(str(s.probe))) {
                    repair(run, s);
                    result.repairedSteps.push_back(n);
                    if (++restarts > kStepCount)
                        return fail(
                            n, { 5, QStringLiteral("La actualización de la base de datos no termina.") }, false);
                    run.menu = 0;
                    run.item = 0;
                    n = -1;
                    continue;
                }
                break;
            case Kind::MissingRow:
                if (c.query(str(s.probe)).isEmpty())
                    inTransaction(run, s.inside);
                break;
            case Kind::Statement:
                inTransaction(run, s.inside);
                break;
            case Kind::TypeProbe:
                c.prepare(str(s.probe)); // the column must be there; its rows are not read
                s.outside(run);
                break;
            }
        } catch (const db::DbError& e) {
            return fail(n, { e.number(), e.description() }, s.kind != Kind::Repair);
        } catch (const std::exception& e) {
            return fail(n, { 5, QString::fromLocal8Bit(e.what()) }, s.kind != Kind::Repair);
        }
        if (n >= 7 && !progress(n + 1, kStepCount) && n + 1 < kStepCount) {
            result.outcome = Outcome::cancelled();
            return result;
        }
    }
    try {
        ensureIndexes(run);
        hashClearPasswords(run);
    } catch (const db::DbError& e) {
        return fail(kStepCount, { e.number(), e.description() }, true);
    } catch (const std::exception& e) {
        return fail(kStepCount, { 5, QString::fromLocal8Bit(e.what()) }, true);
    }
    progress(kStepCount, kStepCount);
    return result;
}

} // namespace vf::schema

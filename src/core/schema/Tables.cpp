// The declarations of the 85 local tables, in column order, each with the subsystem folder
// that owns its rows. Column order is file format: rows are read and written by position,
// and later columns always go at the end.
#include "core/schema/BaseSchema.h"

#include <cstdlib>

namespace vf::schema {

namespace {

ColumnDef col(const char* name, ColType type)
{
    ColumnDef c;
    c.name = QString::fromUtf8(name);
    c.type = type;
    return c;
}

ColumnDef txt(const char* n, int size = 255)
{
    ColumnDef c = col(n, ColType::Text);
    c.size = size;
    return c;
}
ColumnDef memo(const char* n)
{
    return col(n, ColType::Memo);
}
ColumnDef lng(const char* n)
{
    return col(n, ColType::Long);
}
ColumnDef lng0(const char* n)
{
    return lng(n).withDefault("0");
}
ColumnDef i16(const char* n)
{
    return col(n, ColType::Int);
}
ColumnDef dbl(const char* n)
{
    return col(n, ColType::Double);
}
ColumnDef cur(const char* n)
{
    return col(n, ColType::Currency);
}
ColumnDef date(const char* n)
{
    return col(n, ColType::Date);
}
ColumnDef yesno(const char* n)
{
    return col(n, ColType::YesNo);
}
ColumnDef counter(const char* n)
{
    return col(n, ColType::Counter);
}

ForeignKeyDef fk(
    const char* name, const char* column, const char* parent, const char* parentColumn, bool onUpdate = true)
{
    return ForeignKeyDef { QString::fromLatin1(name), QString::fromLatin1(column), QString::fromLatin1(parent),
        QString::fromLatin1(parentColumn), onUpdate, true };
}

IndexDef idx(std::initializer_list<const char*> cols)
{
    IndexDef i;
    for (const char* c : cols)
        i.columns << QString::fromLatin1(c);
    return i;
}

// An index on more columns, in place of the earlier index on its first `replacedPrefix`.
IndexDef widening(std::initializer_list<const char*> cols, int replacedPrefix)
{
    IndexDef i = idx(cols);
    if (replacedPrefix > 0)
        i.replaces << i.columns.mid(0, replacedPrefix).join(QLatin1Char('_')); // named in tbl()
    return i;
}

// An index that also holds the columns a sum reads (so the sum never reads a table row), in
// place of the earlier index on its first `replacedPrefix` columns.
IndexDef covering(std::initializer_list<const char*> cols, int replacedPrefix = 0)
{
    return widening(cols, replacedPrefix);
}

TableDef tbl(const char* name, const char* owner, int createdBy, std::vector<ColumnDef> cols,
    std::vector<ForeignKeyDef> fks = {}, std::vector<IndexDef> ixs = {})
{
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.owner = QString::fromLatin1(owner);
    t.createdBy = createdBy;
    t.columns = std::move(cols);
    t.foreignKeys = std::move(fks);
    t.indexes = std::move(ixs);
    const QString prefix = QStringLiteral("ix_") + t.name + QLatin1Char('_');
    for (auto& i : t.indexes) {
        if (i.name.isEmpty())
            i.name = prefix + i.columns.join(QLatin1Char('_'));
        for (QString& r : i.replaces)
            r.prepend(prefix);
    }
    return t;
}

// The delivered database (63 tables), parents before children.
void addBaseTables(std::vector<TableDef>& v)
{
    // Menus and settings.
    v.push_back(tbl("menue", "core", kBase, { i16("id_menu").primaryKey(), txt("Descripción_Menue"), txt("clave") }));
    v.push_back(tbl("detalle_menue", "core", kBase,
        { i16("menue"), i16("clave").primaryKey(), txt("Nombre"), txt("Texto"), i16("ID_ico"), i16("submenu"),
            txt("ClaveTex"), lng("Valor") },
        {}, { idx({ "menue" }) }));
    v.push_back(tbl("submenu", "core", kBase,
        { i16("menue"), i16("clave"), txt("nombre"), txt("Texto"), i16("ID_ico"), counter("id_submenu"),
            txt("ClaveTex"), lng("Valor") },
        {}, { idx({ "menue", "clave" }) }));
    v.push_back(tbl("mi_empresa", "admin", kBase,
        { txt("Empresa_Denominacion"), txt("Empresa_Direccion"), txt("Empresa_Telefono"), txt("Empresa_Mail"),
            dbl("Dias_Sin_Stock"), dbl("Dias_Stock_Muy_Bajo"), dbl("Dias_Stock_Bajo"), dbl("Dias_Stock_Ok"),
            yesno("Usar_Fifo"), yesno("Alarma_Stock_Predeterminada"), yesno("Mostrar_Alarma_Stock"),
            yesno("Mostrar_Puntaje_Operarios"), yesno("Puntaje_Por_Horarios"), yesno("Puntaje_Por_Kilos"),
            i16("Dias_Backup"), yesno("Mostrar_Alarma_Sucesos"), dbl("Puntaje_Bien"), dbl("Puntaje_Regular_1"),
            dbl("Puntaje_Regular_2"), dbl("Puntaje_Mal"), txt("Cliente_Nube"), txt("Servidor_Nube"),
            txt("Clave_Nube").exactText(), txt("Modo_Nube"), yesno("Descarga_Periodica"), dbl("Minutos_Descarga"),
            yesno("Actualizar_Comederos_Dieta"), yesno("Backup_Automatico"), yesno("Sin_Reparacion"),
            yesno("Importar_Balanza"), txt("Ruta_Importacion"), txt("Nombre_Importacion"), txt("Hora_Importacion"),
            txt("Formato_Importacion"), txt("Delimitador_Campo"), txt("Delimitador_Miles"),
            yesno("recalcula").addedByStep(0), yesno("menuhac").addedByStep(6), i16("no_inc_rod").addedByStep(13),
            i16("Descarga_Auto").addedByStep(25) }));
    // Comes with the database; nothing here writes it.
    v.push_back(tbl("configuraciones", "admin", kBase, { yesno("Reservado"), yesno("Agregar_Continuo") }));
    v.push_back(tbl("version", "main_window", kBase, { txt("version") }));
    v.push_back(tbl("proximo_bk", "admin", kBase, { date("fecha"), txt("carpeta") }));
    // Also emptied by admin before a backup.
    v.push_back(tbl("imprimir", "commercial", kBase,
        { counter("id"), txt("uno"), txt("dos"), txt("tres"), txt("cuatro"), txt("cinco"), txt("seis") }));
    // Nothing here writes it; the home panels read it.
    v.push_back(tbl("sucesos", "main_window", kBase, { counter("id"), date("Fecha"), txt("Descripcion") }, {},
        { idx({ "Fecha" }) }));
    v.push_back(tbl("notas", "admin", kBase, { counter("id"), date("fecha"), memo("nota") }));

    // Users.
    v.push_back(tbl("Tipo_De_Usuario", "admin", kBase, { lng("Id_Tipo_Usuario").primaryKey(), txt("nombre_tipo") }));
    v.push_back(tbl("usuario", "admin", kBase,
        { lng("tipo"), txt("apellido"), txt("nombre"), lng("dni"), txt("calle"), txt("tel"), txt("clave").exactText(),
            txt("nick").exactText(), yesno("operario"), yesno("defa"), counter("id") },
        {}, { idx({ "nick" }) }));
    v.push_back(tbl("DetallePerfil", "admin", kBase, { lng("Id_Tipo_Usuario"), lng("id_Detalle_menu"), lng("id_sub") },
        {}, { idx({ "Id_Tipo_Usuario" }) }));

    // Pens.
    v.push_back(tbl("rodeos", "pens", kBase,
        { txt("id").primaryKey(), lng0("id_cat"), txt("descripcion"), yesno("produce_leche"), txt("cod_exporta"),
            yesno("entrega_leche"), lng0("cabezas"), dbl("produccion").withDefault("0"), lng0("actividad"),
            lng0("corral"), i16("Prioridad").withDefault("0"), txt("rfid", 15).addedByStep(20) }));
    v.push_back(tbl("categorias_hacienda", "pens", kBase,
        { counter("id_cat"), txt("categoria"), cur("engorde"), cur("cepv").addedByStep(15) }));
    v.push_back(tbl("actividad", "pens", kBase, { counter("id"), txt("descripcion") }));
    v.push_back(tbl("Corral", "pens", kBase, { counter("id_corral"), txt("descripcion"), lng("id_actividad") }));
    v.push_back(tbl("escenarios", "pens", kBase, { counter("id"), txt("descripcion") }));
    v.push_back(tbl("turnos", "pens", kBase, { counter("id"), txt("descripcion") }));
    // Also written by pens (pen deletion, bulk creation), recipes (kgcab), readings (cloud sync), bunks (corrections)
    // and main_window (pens left without cattle).
    v.push_back(tbl("lectura_comederos", "feeding_plan", kBase,
        { txt("id_cor"), lng("escenario"), dbl("kgcab"), dbl("porc") }, {}, { idx({ "id_cor", "escenario" }) }));
    // Read only: its rows come from outside the system.
    v.push_back(tbl("detalle_produccion_lactea", "pens", kBase, { counter("id"), txt("rodeo"), lng("cabezas") }, {},
        { idx({ "rodeo" }) }));

    // Feeds.
    // Also written by bunks (leftover feeds).
    v.push_back(tbl("alimentos", "feeds", kBase,
        { counter("id"), txt("descripcion"), dbl("ms"), dbl("PB"), dbl("PB_DEG"), dbl("PB_BY"), dbl("FDA"), dbl("FDN"),
            dbl("EE"), dbl("TND"), dbl("ED"), dbl("EM"), dbl("ENI"), dbl("ENm"), dbl("Ca"), dbl("P"), dbl("Mg"),
            lng0("cod_mixer"), txt("Consumo"), dbl("adicionado"), date("fec_mod"), txt("Observacion"),
            yesno("alimento"), yesno("concentrado"), yesno("mezcla"), yesno("sobrante"), i16("rigurosidad") }));
    // Read only.
    v.push_back(tbl("medidas", "feeds", kBase, { lng("id").primaryKey(), txt("descripcion") }));
    v.push_back(tbl("precio_x_Alimento", "feeds", kBase,
        { lng("id_ali"), date("fecha"), lng("medida"), dbl("precio"), yesno("vigente"), counter("id_pre") }, {},
        { idx({ "id_ali", "fecha" }) }));
    v.push_back(tbl("detalle_concentrado", "feeds", kBase, { lng("id_con"), lng("id_ali"), dbl("prop"), lng("orden") },
        {}, { idx({ "id_con" }), idx({ "id_ali" }) }));
    v.push_back(tbl("planilla_Mixer", "feeds", kBase, { lng("id_planilla").primaryKey(), date("fecha") }));
    v.push_back(tbl("detalle_planilla", "feeds", kBase, { lng("id_planilla"), lng("id_alim"), dbl("precio") }, {},
        { idx({ "id_planilla" }) }));

    // Recipes.
    v.push_back(tbl("dietas", "recipes", kBase,
        { counter("id_dieta"), txt("Descripcion"), date("fecha"), yesno("ms"), dbl("nominal") }));
    v.push_back(tbl("detalle_dieta", "recipes", kBase,
        { lng("id_dieta"), lng("Id_Alim"), dbl("Cantidad"), dbl("porc"), lng("orden"), dbl("CTC"), dbl("ptc") },
        { fk("fk_detalle_dieta_dietas", "id_dieta", "dietas", "id_dieta", false) },
        { idx({ "id_dieta" }), idx({ "Id_Alim" }) }));
    // Also purged by admin (old periods).
    v.push_back(tbl("H_dietas", "recipes", kBase,
        { counter("id"), lng("id_dieta"), txt("Descripcion"), date("fecha"), yesno("ms"), dbl("nominal") }, {},
        { idx({ "fecha" }) }));
    v.push_back(tbl("detalle_h_dieta", "recipes", kBase,
        { lng("id"), lng("id_dieta"), txt("descripcion"), lng("Id_Alim"), dbl("Cantidad"), dbl("porc"), lng("orden"),
            dbl("CTC"), dbl("ptc") },
        { fk("fk_detalle_h_dieta_h_dietas", "id", "H_dietas", "id", false) }, { idx({ "id" }) }));

    // Trips.
    // Also written by feeding_plan (the pens' distribution) and pens (pen save, shift renames).
    v.push_back(tbl("viajes", "trips", kBase,
        { counter("id"), txt("descripcion"), date("fecha"), date("hora"), txt("turno"), lng("receta"), lng("orden"),
            lng("escenario"), yesno("libre").addedByStep(5),
            // The trip total typed over the pens' kilos; none: the pens' kilos.
            dbl("kg_viaje").addedByStep(30) },
        {}, { idx({ "fecha" }), idx({ "receta" }) }));
    // Also written by feeding_plan, pens (pen save, priorities) and main_window (pens left without cattle).
    v.push_back(tbl("viajes_descarga", "trips", kBase,
        { lng("id_via"), txt("id_corral"), dbl("porc"), i16("orden"), yesno("agrupa") },
        { fk("fk_viajes_descarga_viajes", "id_via", "viajes", "id", false) },
        { idx({ "id_via" }), idx({ "id_corral" }) }));
    v.push_back(tbl("viajes_sobrantes", "trips", kBase, { lng("id_viaje"), lng("id_sob"), dbl("porc") },
        { fk("fk_viajes_sobrantes_viajes", "id_viaje", "viajes", "id", false) }, { idx({ "id_viaje" }) }));
    // Also written by feeding_plan.
    v.push_back(tbl("viajes_Operarios", "trips", kBase, { lng("id_viaje"), lng("id_operario") },
        { fk("fk_viajes_operarios_viajes", "id_viaje", "viajes", "id", false) }, { idx({ "id_viaje" }) }));

    // Prescriptions: a dated header and its snapshot tables.
    // The snapshot tables are also written by feed_exit (a feed exit's snapshot, without leftovers and operators),
    // feeds (prices and dry matter of prescripcion_alimentos) and admin (purge of old periods).
    v.push_back(tbl("Prescripcion", "prescriptions", kBase,
        { counter("id"), date("fecha"), date("hora"), dbl("precio_leche") }, {}, { idx({ "fecha" }) }));
    // The rows of one prescription's trip, and of one of its pens, are looked up by the readings'
    // save, completion and audit.
    auto child = [&v](const char* name, std::vector<ColumnDef> cols) {
        std::vector<ColumnDef> all { lng("id_prescripcion") };
        all.insert(all.end(), cols.begin(), cols.end());
        const QByteArray fkName = "fk_" + QByteArray(name).toLower() + "_prescripcion";
        const bool porViaje = cols.front().name == QLatin1String("id_viaje");
        const bool porRodeo = cols.front().name == QLatin1String("id");
        // A snapshot's price of one feed is looked up by the result's feed consumption.
        const bool porAlimento = cols.front().name == QLatin1String("id_alim");
        v.push_back(tbl(name, "prescriptions", kBase, std::move(all),
            { fk(fkName.constData(), "id_prescripcion", "Prescripcion", "id", false) },
            { porViaje            ? widening({ "id_prescripcion", "id_viaje" }, 1)
                    : porRodeo    ? widening({ "id_prescripcion", "id" }, 1)
                    : porAlimento ? widening({ "id_prescripcion", "id_alim" }, 1)
                                  : idx({ "id_prescripcion" }) }));
    };
    child("Prescripcion_Viajes",
        { lng("id_viaje"), txt("descripcion"), date("fecha"), date("hora"), txt("turno"), lng("receta"),
            txt("escenario"), lng("id_escenario"), dbl("kilos"), dbl("ms_receta").addedByStep(2) });
    child("Prescripcion_Detalle_alimentos",
        { lng("id_viaje"), lng("id_alimento"), txt("Alimento"), dbl("porcentaje"), dbl("kilos") });
    child("PRESCRIPCION_SOBRANTES", { lng("id_viaje"), lng("id_sobrante"), txt("descripcion"), dbl("porcentaje") });
    child("Prescripcion_DESCARGA",
        { lng("id_viaje"), txt("id_corral"), txt("nom_corral"), dbl("porcentaje"), dbl("kilos") });
    child("Prescripcion_operarios", { lng("id_viaje"), lng("id_ope"), txt("Nom_ope") });
    child("prescripcion_detalle_concentrado", { lng("id_con"), lng("id_ali"), dbl("prop"), dbl("orden") });
    child("prescripcion_alimentos", { lng("id_alim"), txt("nombre"), txt("Tipo"), dbl("precio"), dbl("ms") });
    child("prescripcion_rodeos",
        { txt("id"), lng("id_cat"), txt("descripcion"), yesno("produce_leche"), txt("cod_exporta"),
            yesno("entrega_leche"), lng("cabezas"), dbl("produccion"), lng("actividad"), lng("corral") });
    child("prescripcion_Lectura_Comederos",
        { txt("id_cor"), lng("escenario"), dbl("kgcab"), dbl("porc"), dbl("kgcab_final") });

    // Mixer readings.
    // The three reading tables are also written by feeding_plan (automatic trips), feed_exit (manual exits) and audit
    // (corrections, duplicates); admin purges old trips.
    v.push_back(tbl("lectura_viajes", "readings", kBase,
        { lng("id").primaryKey(), txt("turno"), lng("id_receta"), txt("des_receta"), date("Fecha"), lng("cab_Tot"),
            dbl("Kg_Tot_Sug"), dbl("Kg_Tot_Real"), lng("id_prg"), lng("id_pres"), dbl("Kg_Tot_Pres"),
            txt("Mixer").addedByStep(19) },
        {},
        { idx({ "Fecha" }), widening({ "id_pres", "id_prg" }, 1),
            covering({ "id_receta", "turno", "Fecha", "Kg_Tot_Real" }) }));
    v.push_back(tbl("lectura_carga", "readings", kBase,
        { lng("id_viaje"), lng("id_alim"), txt("Descripcion"), dbl("porc"), dbl("Kg_Sug"), dbl("Kg_Real"), date("Hora"),
            lng("Operario"), txt("id_tablet"), txt("nom_tablet"), dbl("Kg_Prescriptos"), counter("id_mod"),
            txt("estado") },
        { fk("fk_lectura_carga_viajes", "id_viaje", "lectura_viajes", "id") },
        { covering({ "id_viaje", "Kg_Real" }, 1), covering({ "id_alim", "id_viaje", "Kg_Real" }, 2) }));
    v.push_back(tbl("lectura_descarga", "readings", kBase,
        { lng("id_viaje"), lng("id_rodeo"), txt("Descripcion"), lng("Cabezas"), lng("Categoria"), lng("Actividad"),
            lng("Corral"), dbl("Kg_Sug"), dbl("Kg_Real"), date("Hora"), lng("Operario"), txt("id_tablet"),
            txt("nom_tablet"), txt("GPS"), dbl("Kg_Prescriptos"), counter("id_mod"), txt("estado"),
            txt("ignora").addedByStep(8) },
        { fk("fk_lectura_descarga_viajes", "id_viaje", "lectura_viajes", "id") },
        // The herd and operator lists of the feeding reports walk the last two.
        { covering({ "id_viaje", "Kg_Real" }, 1), idx({ "id_rodeo" }), idx({ "Descripcion" }), idx({ "Operario" }) }));
    v.push_back(tbl("mixers", "readings", kBase,
        { counter("id"), txt("dir_caja"), txt("nombre"), dbl("calibracion"), lng("peso_con"), lng("tara") }));
    v.push_back(tbl("historial_modificaciones", "audit", kBase,
        { counter("id"), txt("tabla"), lng("id_tabla"), date("fecha"), txt("usuario"), txt("descripcion"),
            dbl("val_ant"), dbl("val_act"), txt("hora") },
        {}, { idx({ "tabla", "id_tabla" }) }));
    v.push_back(tbl(
        "sobrantes_x_rodeos", "bunks", kBase, { lng("id_sobrante"), txt("id_rodeo") }, {}, { idx({ "id_sobrante" }) }));

    // Input stock.
    // Also purged by admin (old periods).
    v.push_back(tbl("Movimientos_stock", "stock", kBase,
        { counter("id"), txt("descripcion"), txt("N_operacion"), date("Fecha"), yesno("ingreso"), yesno("egreso"),
            yesno("compra"), yesno("produccion"), yesno("recuento"), txt("totkg"), txt("totpre") },
        {}, { idx({ "Fecha" }) }));
    v.push_back(tbl("detalle_Movimiento_stock", "stock", kBase,
        { lng("id"), lng("id_alim"), dbl("cantidad"), dbl("precio_uni"), dbl("total"), txt("Nombre") },
        { fk("fk_detalle_movimiento_stock_movimientos", "id", "Movimientos_stock", "id", false) },
        { idx({ "id" }), covering({ "id_alim", "id", "cantidad", "precio_uni" }, 1) }));
    v.push_back(tbl("stock_compra", "stock", kBase,
        { counter("id"), lng("id_compra"), lng("id_alim"), lng("reservado"), date("fecha"), dbl("STK_FECHA"),
            dbl("STOCK_COMPRA"), dbl("restante"), dbl("precio_uni") },
        {}, { idx({ "id_alim" }), idx({ "id_compra" }) }));

    // Commercial lookups.
    v.push_back(tbl("provincias", "commercial", kBase, { lng("nro_prov").primaryKey(), txt("nom_prov") }));
    v.push_back(tbl("localidades", "commercial", kBase,
        { lng("nro_loc").primaryKey(), txt("nom_loc"), lng("nro_prov"), txt("cp"), txt("car_tel"), yesno("bloqueado") },
        {}, { idx({ "nro_prov" }) }));
    v.push_back(tbl("iva", "commercial", kBase, { lng("id").primaryKey(), txt("descripcion") }));
    v.push_back(tbl("Precio_Leche", "commercial", kBase, { date("Fecha"), dbl("Precio") }, {}, { idx({ "Fecha" }) }));

    // Report definitions.
    // The definition tables are also written by report_sharing (downloads).
    v.push_back(tbl("reportes", "report_designer", kBase, { counter("id"), txt("Nombre"), lng("Icono"), lng("Hijo") },
        {}, { idx({ "Hijo" }) }));
    std::vector<ColumnDef> det { lng("id"), lng("opcion"), txt("Nombre"), memo("SQLdb") };
    for (int n = 1; n <= 10; ++n) {
        const QByteArray s = QByteArray::number(n);
        det.push_back(txt(("Filtro" + s).constData()));
        det.push_back(txt(("Tipo" + s).constData()));
        det.push_back(txt(("reemplazo" + s).constData()));
        det.push_back(memo(("SQL" + s).constData()));
    }
    det.push_back(memo("subSqlDb").addedByStep(8));
    v.push_back(tbl("detalle_reporte", "report_designer", kBase, std::move(det), {}, { idx({ "id", "opcion" }) }));
    v.push_back(tbl("detalle_reporte_grafico", "report_designer", kBase,
        { lng("id"), lng("opcion"), txt("tipo_grafico"), txt("eje"), txt("campo") }, {}, { idx({ "id" }) }));
    v.push_back(tbl("detalle_reporte_agrupa", "report_designer", kBase,
        { lng("id"), lng("opcion"), txt("campo"), memo("operacion") }, {}, { idx({ "id" }) }));
    v.push_back(tbl("detalle_reporte_totaliza", "report_designer", kBase,
        { lng("id"), lng("opcion"), lng("id_campo"), txt("campo"), memo("operacion") }, {}, { idx({ "id" }) }));
}

// The tables the upgrade creates (22), in the order of their steps.
void addUpgradeTables(std::vector<TableDef>& v)
{
    // Step 3: the cattle and commercial tables.
    // Also written by cattle (delivery notes) and weighing (weighings and their undo).
    v.push_back(tbl("detalle_rodeos", "pens", 3,
        { txt("Id_Hac"), counter("ID_det"), lng0("id_cat"), txt("sexo"), txt("raza"), lng0("cabezas"), cur("Kg_Cab"),
            cur("Kg_Tot"), txt("N_tropa").longUntil(6), lng0("ID_Ingreso"), lng0("Hotelero"), cur("Engorde_D"),
            date("Fec_Ingreso"), date("Actualizado") },
        { fk("Relation20", "Id_Hac", "rodeos", "id") }, { idx({ "Id_Hac" }), idx({ "N_tropa" }) }));
    // Deleted only through commercial's Borrar_Liquidacion (the movement query's delete too).
    v.push_back(tbl("Liquidaciones", "commercial", 3,
        { counter("ID_Liq"), date("Fecha"), txt("Numero"), cur("Importe"), yesno("Compra"), yesno("Venta") }));
    v.push_back(tbl("Detalle_liq", "commercial", 3,
        { lng0("ID_Liq"), lng0("Id_Gasto"), lng0("Id_Rem"), txt("Descripcion"), cur("Importe") },
        { fk("Relation21", "ID_Liq", "Liquidaciones", "ID_Liq") }, { idx({ "ID_Liq" }), idx({ "Id_Rem" }) }));
    // Written through the pens' lookup-table editor.
    v.push_back(tbl("Gastos", "pens", 3, { counter("ID"), txt("Descripcion") }));
    // The notes and their lines are also written by commercial (settlement fields) and weighing (the movement query's
    // undo).
    v.push_back(tbl("Remitos_Carne", "cattle", 3,
        { counter("ID"), lng0("id_liq"), date("Fec_Ing"), lng0("id_Prov"), txt("Des_Prov"), txt("Cuit"), txt("Origen"),
            lng0("Prov"), lng0("Loc"), txt("DTA"), date("Fec_DTA"), txt("N_Guia"), txt("Transporte"), txt("Camionero"),
            txt("Patente"), yesno("Camb_Cor"), yesno("Ingreso"), yesno("Egreso"), yesno("Muerte"), txt("Remito"),
            yesno("Consumo"), yesno("Exportacion"), txt("Destino"), yesno("frigo"), yesno("Super"), cur("Importe") },
        {}, { idx({ "Fec_Ing" }), idx({ "id_liq" }) }));
    v.push_back(tbl("Detalle_Rem_Carne", "cattle", 3,
        { lng0("Id_Mov"), txt("Sexo"), lng0("Id_Cat"), txt("Id_cor"), txt("Raza"), lng0("Cabezas"), cur("Kg_Cab"),
            cur("KG_Tot"), txt("Motivo"), txt("N_tropa").longUntil(6), lng0("ID_Det_Hac"), lng0("Id_Ing"),
            txt("Estado"), txt("Hotelero"), lng0("Id_Hot"), cur("Engorde_D"), cur("Importe"),
            txt("Motivo_Muerte").addedByStep(24), counter("Id_Prop").addedByStep(27) },
        { fk("Relation22", "Id_Mov", "Remitos_Carne", "ID") },
        { idx({ "Id_Mov" }), idx({ "ID_Det_Hac" }), idx({ "N_tropa" }) }));
    v.push_back(tbl("Tratamientos_Sanitarios", "health", 3,
        { counter("ID"), date("Fecha"), txt("Corral"), lng0("Id_Prod"), txt("Descripcion"), txt("Dosis"),
            cur("Cosxdos"), lng0("Cant"), cur("Costot") },
        {}, { idx({ "Fecha" }) }));
    v.push_back(tbl("Detalle_trat_sanit", "health", 3,
        { lng0("Id"), txt("Ntropa").longUntil(6), txt("Categoria"), txt("Raza"), lng("Cabezas") },
        { fk("Relation23", "Id", "Tratamientos_Sanitarios", "ID") }, { idx({ "Id" }) }));
    v.push_back(tbl("Pesadas", "weighing", 3,
        { counter("ID"), date("Fecha"), lng0("Cab_Tot"), txt("Id_Corr"), lng0("Id_hac"), lng0("Id_Cat"), txt("Sexo"),
            txt("Raza"), lng0("Cabezas"), cur("Kg_Cab"), cur("Kg_Tot"), txt("N_tropa").longUntil(6), lng0("ID_Ingreso"),
            lng0("Hotelero"), cur("Engorde_D"), lng0("Nue_Cat"), cur("Engorde_Real") },
        {}, { idx({ "Fecha" }), idx({ "Id_hac" }), idx({ "N_tropa", "Id_Cat", "Fecha" }) }));
    v.push_back(tbl("Productos", "health", 3, { counter("ID"), txt("Descripcion"), txt("Dosis"), cur("PreDos") }));
    // The schema check also adds person 0.
    v.push_back(tbl("Proveedores", "commercial", 3,
        { counter("Nro_prov"), txt("Razon"), txt("Cuit"), lng0("IVA"), txt("Direccion"), lng0("Localidad"),
            txt("Email"), txt("Telefono"), txt("Observacion"), cur("Saldo"), yesno("Proveedor"), yesno("Comprador"),
            yesno("Hotelero") }));

    // Step 4: the batch copies of a prescription and the batch shares of a discharge.
    // Also written by feed_exit.
    v.push_back(tbl("Prescripcion_detalle_rodeos", "prescriptions", 4,
        { lng("Id_Prescripcion"), txt("Id_Hac"), lng0("ID_det"), lng0("id_cat"), txt("sexo"), txt("raza"),
            lng0("cabezas"), cur("Kg_Cab"), cur("Kg_Tot"), txt("N_tropa").longUntil(6), lng0("id_ingreso"),
            lng0("Hotelero"), cur("Engorde_D"), date("Fec_Ingreso"), date("Actualizado") },
        { fk("Relation24", "Id_Prescripcion", "Prescripcion", "id") },
        { widening({ "Id_Prescripcion", "Id_Hac" }, 1) }));
    // Also written by feed_exit (manual exits).
    v.push_back(tbl("lectura_detalle_descarga", "readings", 4,
        { lng("Id_mod"), lng0("ID_det"), lng0("id_cat"), txt("sexo"), txt("raza"), lng0("cabezas"),
            txt("N_tropa").longUntil(6), lng0("id_ingreso"), lng0("Hotelero"), cur("Engorde_D"), date("Ingreso"),
            date("Actualizado") },
        // The result per batch starts from a tropa's splits.
        { fk("Relation25", "Id_mod", "lectura_descarga", "id_mod") },
        { idx({ "Id_mod" }), idx({ "ID_det" }), idx({ "N_tropa", "Id_mod" }) }));

    // Written through the pens' lookup-table editor.
    v.push_back(tbl("opciones_ignorar", "pens", 7, { counter("ID"), txt("Descripcion") }));
    v.push_back(tbl("lectura_carga_detalle_conc", "readings", 8,
        { lng("Id_Mod"), lng("Id_Viaje"), lng("Id_conc"), lng("id_alim"), txt("Nom_Alim"), cur("porc"), lng("kg_sug"),
            lng("kg_real") },
        { fk("Relation27", "Id_Mod", "lectura_carga", "id_mod") }, { idx({ "Id_Mod" }) }));
    // Also written by cattle and weighing.
    v.push_back(tbl("Cambio_categoria", "pens", 11,
        { counter("Id"), date("fecha"), txt("N_Tropa"), txt("id_cor"), lng("id_hac"), lng("id_cat_ant"),
            lng("id_cat_new"), txt("Usuario"), i16("Cabezas").addedByStep(22), cur("kg_cab").addedByStep(23),
            cur("Engorde_D").addedByStep(23) },
        {}, { idx({ "fecha" }), idx({ "id_hac" }), idx({ "N_Tropa" }) }));
    v.push_back(tbl("Liberaciones", "admin", 18, { counter("Id"), txt("Fecha"), memo("Ruta") }));
    // The price in force at a date is read by category and date.
    v.push_back(tbl("Precio_x_Categoria", "commercial", 21,
        { counter("Id"), date("Fecha"), i16("Categoria"), cur("Precio") }, {}, { idx({ "Categoria", "Fecha" }) }));
    v.push_back(tbl("Precio_x_Estadia", "commercial", 21, { counter("Id"), date("Fecha"), cur("Precio") }, {},
        { idx({ "Fecha" }) }));
}

} // namespace

const std::vector<TableDef>& tables()
{
    static const std::vector<TableDef> all = [] {
        std::vector<TableDef> v;
        v.reserve(85);
        addBaseTables(v);
        addUpgradeTables(v);
        // Step 26's templates copy the reading tables as the declarations leave them.
        auto source = [&v](const char* name) -> const TableDef& {
            for (const auto& t : v)
                if (t.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return t;
            std::abort();
        };
        v.push_back(templateTable(TemplateKind::Trips, source("lectura_viajes")));
        v.push_back(templateTable(TemplateKind::Loads, source("lectura_carga")));
        v.push_back(templateTable(TemplateKind::Discharges, source("lectura_descarga")));
        return v;
    }();
    return all;
}

} // namespace vf::schema

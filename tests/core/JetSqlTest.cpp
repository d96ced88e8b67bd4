// Jet statements as the screens and procedures write them, run through the connection's
// translator against a small fixture database; results are compared, not translated text.
#include "core/db/Connection.h"
#include "core/db/jet/JetDdl.h"
#include "core/format/VbFormat.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::db;

namespace {

QString render(const Value& v)
{
    // Must come before the conversions. The NZ case expects an empty first field for nz(raza),
    // while an untouched raza of the same batch shows NULL; without this test both could end up as
    // the same empty text.
    if (v.isNull())
        return QStringLiteral("NULL");
    const QVariant& x = v.variant();
    // Twelve significant digits absorb the rounding of floating-point work. The product
    // stdev(cabezas) * stdev(cabezas) goes through a square root and back, yet must read
    // 18.9166666667 like var(cabezas). The format also drops trailing zeros, so a currency of 1000
    // reads 1000 and 1500.5 keeps its one decimal, with a point whatever separators are set.
    if (x.typeId() == QMetaType::Double)
        return QString::number(x.toDouble(), 'g', 12);
    return x.toString();
}

// Rows joined by ";", fields by "|".
QString rows(Connection& c, const QString& sql)
{
    // The Jet text goes in as written and the connection translates it on the way to the database,
    // so a fault in the translation shows up either as a DbError from this call or as a different
    // result text.
    Recordset rs = c.query(sql);
    QStringList out;
    // A result without rows skips the loop and gives an empty text. One row with a single empty
    // field gives the same text, so a case that expects "" cannot tell the two apart; count the
    // rows or select a second column where that matters.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList f;
        // Fields are read by position, not by name, because many of the queries select expressions
        // without an alias. Expected texts therefore follow the order of the select list.
        for (int i = 0; i < rs.fieldCount(); ++i)
            f << render(rs.field(i));
        // The separators are not escaped. A value that itself holds "|" or ";" would look like two
        // fields or two rows, so fixture texts and expected results should stay free of both.
        out << f.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// The fixture: tables created with the Jet DDL the system writes, rows inserted with Jet
// literals (dates between #, true/false, double-quoted strings).
const char* const kFixture[] = {
    "create table rodeos (Id text(255) NOT NULL PRIMARY KEY, Descripcion text(255), Cabezas long default 0, "
    "Kg_Tot currency, prioridad int, activo yesno)",
    "create table detalle_rodeos (Id_Hac text(255), ID_det autoincrement NOT NULL PRIMARY KEY, id_cat long default 0, "
    "sexo text(255), raza text(255), cabezas long default 0, Kg_Cab currency, Kg_Tot currency, N_tropa text(255), "
    "ID_Ingreso long default 0, Hotelero long default 0, Engorde_D currency, Fec_Ingreso datetime, Actualizado "
    "datetime)",
    "create table alimentos (id autoincrement primary key, Descripcion text(255), ms double, alimento yesno, "
    "concentrado yesno, sobrante yesno, rigurosidad long)",
    "create table viajes (id autoincrement primary key, hora datetime, receta long, libre yesno)",
    "create table viajes_descarga (id_via long, id_corral text(255), porc double)",
    "create table lectura_viajes (id long, fecha datetime, kg_tot_pres long, kg_tot_real long, kg_tot_sug long)",
    "create table lectura_carga (id_viaje long, id_alim long, kg_sug long, kg_real long, operario long, hora datetime)",
    "create table lectura_descarga (id_viaje long, id_rodeo text(255), kg_sug long, kg_real long, hora datetime, "
    "descripcion text(255))",
    "create table Remitos_Carne (ID autoincrement NOT NULL PRIMARY KEY, id_liq long default 0, Fec_Ing datetime, "
    "id_Prov long default 0, Des_Prov text(255), Camb_Cor yesno, Ingreso yesno, Egreso yesno, Muerte yesno, "
    "Remito text(255), Importe currency)",
    "create table Detalle_Rem_Carne (Id_Mov long default 0, Sexo text(255), Id_Cat long default 0, Id_cor text(255), "
    "Cabezas long default 0, Kg_Cab currency)",
    "ALTER TABLE detalle_rem_carne ADD CONSTRAINT Relation22 FOREIGN KEY ([Id_mov]) REFERENCES Remitos_Carne ([Id]) "
    "ON UPDATE CASCADE ON DELETE CASCADE;",
    "create table Liquidaciones (ID_Liq autoincrement NOT NULL PRIMARY KEY, Fecha datetime, Numero text(255), "
    "Importe currency, Compra yesno, Venta yesno)",
    "create table Proveedores (Nro_prov autoincrement NOT NULL PRIMARY KEY, Razon text(255), Cuit text(255), "
    "IVA long default 0, Saldo currency, Proveedor yesno, Comprador yesno, Hotelero yesno)",
    "create table DETALLE_REPORTE_totaliza (ID long, opcion int, campo text(255), operacion text(255))",
    "create table Movimientos_stock (id autoincrement primary key, fecha datetime, tipo text(20))",

    "insert into rodeos values ('1', 'Corral Uno', 10, 3000, 1, true)",
    "insert into rodeos values ('2', \"corral dos\", 0, 0, 2, false)",
    "insert into rodeos values ('10', 'Corral Diez', 5, 1500.5, 3, true)",
    "insert into rodeos values ('3b', 'Lote 3B', 2, 600, 4, false)",
    "insert into detalle_rodeos (Id_Hac, id_cat, sexo, raza, cabezas, Kg_Cab, Kg_Tot, N_tropa, Engorde_D, Fec_Ingreso, "
    "Actualizado) values ('1', 1, 'M', 'Angus', 6, 300, 1800, '101', 0.8, #01 10 2024#, #03/01/2024#)",
    "insert into detalle_rodeos (Id_Hac, id_cat, sexo, raza, cabezas, Kg_Cab, Kg_Tot, N_tropa, Hotelero, Engorde_D, "
    "Fec_Ingreso, Actualizado) values ('1', 2, 'H', 'Hereford', 4, 300, 1200, '102', 5, 0.7, #02 01 2024#, "
    "#2024-03-20#)",
    "insert into detalle_rodeos (Id_Hac, id_cat, sexo, cabezas, Kg_Cab, Kg_Tot, N_tropa, Engorde_D, Fec_Ingreso) "
    "values ('10', 1, 'M', 5, 300.1, 1500.5, '103', 0.9, #02 15 2024 08:30#)",
    "insert into alimentos (Descripcion, ms, alimento, concentrado, sobrante, rigurosidad) values "
    "('Maíz', 0.88, true, false, false, 8)",
    "insert into alimentos (Descripcion, ms, alimento, concentrado, sobrante, rigurosidad) values "
    "('Núcleo', 0.9, false, true, false, 5)",
    "insert into alimentos (Descripcion, ms, alimento, concentrado, sobrante, rigurosidad) values "
    "('Sobrante', 0.5, false, false, true, 0)",
    "insert into alimentos (Descripcion, ms, alimento, concentrado, sobrante, rigurosidad) values "
    "('alfalfa', 0.3, true, false, false, 10)",
    "insert into viajes (hora, receta, libre) values (#08:00#, 1, false)",
    "insert into viajes (hora, receta, libre) values (#12:00#, 1, false)",
    "insert into viajes (hora, receta, libre) values (#16:00#, 2, false)",
    "insert into viajes (hora, receta, libre) values (#18:00#, 2, true)",
    "insert into viajes_descarga values (1, '1', 60)",
    "insert into viajes_descarga values (1, '10', 40)",
    "insert into viajes_descarga values (2, '1', 100)",
    "insert into lectura_viajes values (1, #03 14 2024#, 1000, 990, 1000)",
    "insert into lectura_viajes values (2, #03 15 2024#, 2000, 2100, 2000)",
    "insert into lectura_carga values (1, 1, 600, 590, 7, #03 14 2024 08:15#)",
    "insert into lectura_carga values (1, 2, 400, 400, 7, #03 14 2024 08:20#)",
    "insert into lectura_carga values (2, 1, 2000, 2100, 8, #03 15 2024 14:05#)",
    "insert into lectura_descarga values (1, '1', 1000, 990, #03 14 2024 09:05#, 'Corral Uno')",
    "insert into lectura_descarga values (2, '10', 2000, 2100, #03 15 2024 14:40#, 'Corral Diez')",
    "insert into Remitos_Carne (id_liq, Fec_Ing, Des_Prov, Camb_Cor, Ingreso, Egreso, Muerte, Remito, Importe) values "
    "(5, #03 01 2024#, 'Zeta SA', false, true, false, false, '0001-00000012', 1000)",
    "insert into Remitos_Carne (id_liq, Fec_Ing, Des_Prov, Camb_Cor, Ingreso, Egreso, Muerte, Remito, Importe) values "
    "(0, #03 05 2024#, 'acme', false, false, true, false, '0001-00000013', 500)",
    "insert into Detalle_Rem_Carne values (1, 'M', 1, '1', 6, 300)",
    "insert into Detalle_Rem_Carne values (1, 'H', 2, '1', 4, 300)",
    "insert into Detalle_Rem_Carne values (2, 'M', 1, '10', 1, 420)",
    "insert into Liquidaciones (Fecha, Numero, Importe, Compra, Venta) values (#03 01 2024#, '0001-00000012', 1000, "
    "true, false)",
    "insert into Liquidaciones (Fecha, Numero, Importe, Compra, Venta) values (#03 02 2024#, '0001-00000013', 500, "
    "true, false)",
    "insert into Liquidaciones (Fecha, Numero, Importe, Compra, Venta) values (#03 03 2024#, '0002-00000001', 700, "
    "false, true)",
    "insert into Proveedores (Nro_prov, Razon, Proveedor, Comprador, Hotelero) values (0, 'Propio', true, true, true)",
    "insert into Proveedores (Razon, Cuit, Proveedor, Comprador, Hotelero) values ('Zeta SA', '30-1', false, true, "
    "false)",
    "insert into Proveedores (Razon, Cuit, Proveedor, Comprador, Hotelero) values ('acme', '20-2', true, true, false)",
    "insert into DETALLE_REPORTE_totaliza values (3, 1, \"Kilos'\", 'Suma')",
    "insert into DETALLE_REPORTE_totaliza values (3, 1, 'Cabezas', 'Promedio')",
    "insert into Movimientos_stock (fecha, tipo) values (#01 15 2024#, 'compra')",
    "insert into Movimientos_stock (fecha, tipo) values (#01 31 2024 18:00#, 'compra')",
    "insert into Movimientos_stock (fecha, tipo) values (#02 01 2024#, 'ajuste')",
};

// Fixture for the cases that compare results. Each TEST_F gets its own database, filled from
// kFixture before the test body runs, so the tests do not depend on the order in which they run.
// Within one test, the cases are kept apart by the transaction in runCases.
class JetSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts depend on these separators in both directions. Writing gives "300,1
        // kg" and "2.000", and the operator grade query also reads such formatted texts back as
        // numbers: "2.100" less "2.000" has to be 100, not 0.1.
        fmt::setSeparators({ QLatin1Char(','), QLatin1Char('.') });
        // Order matters in the list. Tables come before their rows, and the foreign key is added
        // once both of its tables exist. Rows of Remitos_Carne precede the detail lines that refer
        // to them. The autoincrement numbers also follow from the order: the four trips become 1
        // to 4 and the two notes 1 and 2, and later rows and expected results use those numbers
        // literally. Add new rows at the end of their table's group, or recheck the cases that
        // name an id.
        for (const char* s : kFixture)
            jet::executeDdl(db.conn(), QString::fromUtf8(s));
    }
    // The separators live outside the fixture object, so without this they would still be in force
    // in whatever test runs next in the same process.
    void TearDown() override { fmt::setSeparators({}); }

    // Members are built in this order and destroyed in reverse, so the services exist for the
    // whole life of the database declared after them.
    test::ScriptedServicesScope services; // the clock reads 15/03/2024 10:00
    test::TempDb db;
};

// One row of the tables below: an optional change to the data, then a query whose result is
// compared. The fields are plain pointers to string literals, so the tables need no set-up and own
// nothing.
struct Case {
    // Goes into the failure trace and is the quickest way to find a case in the table, so it
    // should say which rule is being tested.
    const char* what;
    // Empty means an empty string, never a null pointer: runCases reads the first character to
    // decide whether there is something to run.
    const char* run; // a statement run first (may be empty)
    // Runs after the statement above and in the same transaction, so it sees that statement's
    // changes. Give it an ORDER BY whenever more than one row can come back, since the expected
    // text fixes the order of the rows.
    const char* query;
    // Written the way rows() joins a result: "1|10;3b|2" is two rows of two fields. Null is the
    // word NULL, and true is -1.
    const char* expected;
};

// Statements of the screens and procedures, as they write them.
const Case kStatements[] = {
    { "yes/no compared with true", "", "select Descripcion from alimentos WHERE alimento = true order by descripcion",
        "alfalfa;Maíz" },
    { "yes/no compared with -1", "",
        "select Descripcion from alimentos WHERE (alimento = -1 or concentrado = -1) order by descripcion",
        "alfalfa;Maíz;Núcleo" },
    { "pens in the order of their numbers", "", "select id from rodeos order by VAL(id)", "1;2;3b;10" },
    { "pens in reverse", "", "select id from rodeos order by val(id) desc", "10;3b;2;1" },
    { "text compares without case", "", "select id from rodeos where descripcion = 'CORRAL DOS'", "2" },
    { "pens with cattle", "", "select id, Cabezas from Rodeos where cabezas > 0 order by val(id)", "1|10;3b|2;10|5" },
    { "batches with their pen", "",
        "select d.id_hac, d.n_tropa, d.sexo, d.Raza, d.Cabezas, d.hotelero, r.Descripcion  from detalle_rodeos d, "
        "Rodeos r "
        "where r.id = d.id_hac order by d.id_det",
        "1|101|M|Angus|6|0|Corral Uno;1|102|H|Hereford|4|5|Corral Uno;10|103|M|NULL|5|0|Corral Diez" },
    { "date literal mm dd yyyy", "",
        "select n_tropa from detalle_rodeos where actualizado < #03 15 2024# order by n_tropa", "101" },
    { "date literal with a time", "",
        "select n_tropa from detalle_rodeos where fec_ingreso between #02 15 2024 08:00# and #02 15 2024 09:00#",
        "103" },
    { "date arithmetic and int()", "",
        "select n_tropa, int(fec_ingreso) + 1 - #02 16 2024# from detalle_rodeos where n_tropa = '103'", "103|0" },
    { "leftover feeds", "", "select Descripcion from alimentos where sobrante = true ", "Sobrante" },
    { "buyers by name", "", "select razon from proveedores where comprador = true order by razon",
        "acme;Propio;Zeta SA" },
    { "person 0", "", "select razon, hotelero from proveedores where nro_prov = 0", "Propio|-1" },
    { "last purchase settlement number", "", "select numero from Liquidaciones where compra = -1 order by id_liq desc ",
        "0001-00000013;0001-00000012" },
    { "intake notes with their lines", "",
        "Select distinct r.id, des_prov, remito, r.importe from remitos_carne r, detalle_rem_carne d where r.id = "
        "d.id_mov "
        "and ingreso = true and camb_cor = false ",
        "1|Zeta SA|0001-00000012|1000" },
    { "exit notes", "",
        "Select distinct r.id from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and Egreso = true and "
        "camb_cor = false and muerte = false ",
        "2" },
    { "sum with a quoted alias", "", "select sum(cabezas) as 'cab' from detalle_rem_carne where id_mov = 1", "10" },
    { "double-quoted text literal", "",
        "SELECT operacion FROM DETALLE_REPORTE_totaliza WHERE ID = 3 and opcion = 1 and campo = \"Kilos'\"", "Suma" },
    { "prescribed against real per day", "",
        "select v.Fecha, sum(kg_tot_pres), (select sum(kg_real) from lectura_carga l,  lectura_viajes vi where "
        "l.id_viaje "
        "= vi.id and vi.fecha = v.fecha), (select sum(kg_real) from lectura_descarga l,  lectura_viajes vi where "
        "l.id_viaje = vi.id and vi.fecha = v.fecha) from lectura_viajes v WHERE v.fecha between #03 01 2024# and "
        "#03 31 2024# group by v.fecha order by v.fecha",
        "45365|1000|990|990;45366|2000|2100|2100" },
    { "feeding times with Format", "",
        "SELECT v.fecha, d.id_viaje, d.descripcion, Format(d.hora,'HHMM') AS hora_reformada FROM lectura_viajes AS v, "
        "lectura_descarga AS d WHERE v.id=d.id_viaje AND fecha between #03 14 2024# and #03 15 2024# order by "
        "d.id_viaje",
        "45365|1|Corral Uno|0905;45366|2|Corral Diez|1440" },
    { "operator grade: aliases read back as numbers", "",
        "SELECT  format(Lectura_Carga.Kg_Sug,'#,##') as [Sugerido], format(Lectura_Carga.Kg_Real,'#,##') as [Real], "
        "format([Real]-[Sugerido],'#,##0') as [Dif Kgs], format(([Dif Kgs])/[Sugerido],'0.0%') as [Dif %], "
        "format((1-abs(([Sugerido]-[Real])/[Sugerido]))*10,'0.0') as [Puntaje~], format(([Puntaje~] - (10 - "
        "a.rigurosidad)) / a.rigurosidad *10,'0.0') as [Puntaje Riguroso^], iif([Puntaje Riguroso^] < 8, "
        "iif([Puntaje Riguroso^] < 5, 'Mal', 'Regular' ), 'Bien' ) as [Definicion] FROM  Lectura_Viajes, "
        "Lectura_Carga,  "
        "Alimentos a Where Lectura_Viajes.Id = Lectura_Carga.ID_Viaje and Lectura_carga.id_alim = a.id and "
        "Lectura_Carga.Kg_Real<>0 and operario = 8 and  kg_sug > 0 and fecha between #03 01 2024# and #03 31 2024# and "
        "a.rigurosidad > 0",
        "2.000|2.100|100|5,0%|9,5|9,4|Bien" },
    { "real and suggested share per load", "",
        "select c.id_alim, format(((c.kg_real * d.kg_real) / v.kg_tot_real),'#,##0') as realidad, "
        "format(((c.kg_sug * d.kg_sug) /  v.kg_tot_sug),'#,##0') as sugerido from lectura_viajes v, lectura_carga c, "
        "lectura_descarga d Where V.Id = c.Id_Viaje And V.Id = d.Id_Viaje and v.fecha between #03 14 2024# and "
        "#03 14 2024# order by c.id_alim",
        "1|590|600;2|400|400" },
    { "trips without discharges go, free ones stay",
        "delete from viajes v where not exists (select id_via from viajes_descarga d where v.id = d.id_via) and libre "
        "= "
        "false",
        "select id from viajes order by id", "1;2;4" },
    { "settlement undone", "update remitos_carne set id_liq = 0, importe = 0 where id_liq = 5",
        "select id, id_liq, importe from remitos_carne order by id", "1|0|0;2|0|500" },
    { "old stock vouchers purged up to a day", "delete from Movimientos_stock where fecha <= #01 31 2024#",
        "select tipo from Movimientos_stock order by id", "compra;ajuste" },
    { "deleting a note deletes its lines", "delete from remitos_carne where id = 1",
        "select count(*) from detalle_rem_carne", "1" },
    { "period of a report", "", "select datediff('d', #01 01 2021#, #01 31 2021#)", "30" },
};

// Jet constructs the stored report queries may use.
const Case kConstructs[] = {
    { "& treats Null as empty", "",
        "select Descripcion & ' (' & raza & ')' from rodeos r, detalle_rodeos d "
        "where r.id = d.id_hac order by d.id_det",
        "Corral Uno (Angus);Corral Uno (Hereford);Corral Diez ()" },
    { "& binds looser than +", "", "select 'N' & 1 + 2", "N3" },
    { "& writes numbers with the decimal separator", "",
        "select kg_cab & ' kg' from detalle_rodeos where n_tropa = '103'", "300,1 kg" },
    { "+ between texts joins them", "", "select 'a' + 'b'", "ab" },
    { "+ joins text columns and adds number columns", "",
        "select descripcion + ' (' + id + ')', kg_tot + cabezas, id + cabezas, descripcion + null from rodeos "
        "where id = '10'",
        "Corral Diez (10)|1505.5|15|NULL" },
    { "/ divides as real numbers", "", "select 7 / 2, cabezas / 4 from rodeos where id = '1'", "3.5|2.5" },
    { "\\ divides whole numbers", "", "select 7 \\ 2, -7 \\ 2, 7.5 \\ 2", "3|-3|4" },
    { "Mod", "", "select 7 mod 3, -7 Mod 3, 7.5 mod 2, 10 mod 4 * 2", "1|-1|0|2" },
    { "^", "", "select 2 ^ 10, -2 ^ 2", "1024|-4" },
    { "Like with * ? # and lists, without case", "",
        "select id from rodeos where descripcion like 'corral*' and id like '#' and descripcion not like '*[d]os' "
        "order by id",
        "1" },
    { "Like with ? and [!]", "", "select id from rodeos where id like '?[!0-9]'", "3b" },
    { "Like with % and _", "", "select id from rodeos where descripcion like '%DIEZ' or id like '_b' order by id",
        "10;3b" },
    { "Like with a parameter", "", "select count(*) from detalle_rodeos where n_tropa like '10*'", "3" },
    { "true and false stay inside texts and names", "", "select 'true' as [true], \"false\" & '' as [x]",
        "true|false" },
    { "bracketed names", "", "select [Descripcion] from [rodeos] where [Id] = '10'", "Corral Diez" },
    { "backticked names", "", "select `Descripcion` from `rodeos` where `Id` = '10'", "Corral Diez" },
    { "IIF", "", "select iif(cabezas > 5, 'muchas', 'pocas') from rodeos order by val(id)",
        "muchas;pocas;pocas;pocas" },
    { "IIF on a yes/no", "", "select iif(activo, 'si', 'no') from rodeos order by val(id)", "si;no;no;si" },
    { "NZ", "", "select nz(raza), nz(raza, 'sin raza'), nz(actualizado, 0) from detalle_rodeos where n_tropa = '103'",
        "|sin raza|0" },
    { "an alias is not read inside a sub-query", "",
        "select descripcion as id_hac, (select count(*) from detalle_rodeos where id_hac = '1') as n from rodeos "
        "where id = '2'",
        "corral dos|2" },
    { "TOP", "", "SELECT TOP 2 id FROM rodeos ORDER BY cabezas DESC", "1;10" },
    { "TOP in a sub-query", "", "select (select top 1 id from rodeos order by cabezas) as menos", "2" },
    { "TOP n PERCENT rounds up", "", "SELECT TOP 30 PERCENT id FROM rodeos ORDER BY val(id)", "1;2" },
    { "TOP before UNION", "",
        "SELECT TOP 1 id FROM rodeos ORDER BY val(id) UNION ALL SELECT n_tropa FROM detalle_rodeos WHERE id_det = 1",
        "1;101" },
    { "DISTINCTROW", "", "SELECT DISTINCTROW sexo FROM detalle_rodeos ORDER BY sexo", "H;M" },
    { "NOT, AND, OR precedence", "", "select count(*) from rodeos where not activo = true and cabezas = 0 or id = '10'",
        "2" },
    { "IS NULL and IN", "", "select n_tropa from detalle_rodeos where raza is null or n_tropa in ('101')", "101;103" },
    { "SELECT INTO copies rows", "SELECT id, descripcion INTO copia FROM rodeos WHERE activo = true",
        "select id from copia order by val(id)", "1;10" },
    { "DELETE *", "DELETE * FROM rodeos WHERE cabezas = 0", "select count(*) from rodeos", "3" },
    { "DELETE alias.* with a join",
        "DELETE d.* FROM detalle_rodeos AS d INNER JOIN rodeos AS r ON r.id = d.id_hac WHERE r.descripcion = 'corral "
        "diez'",
        "select n_tropa from detalle_rodeos order by n_tropa", "101;102" },
    { "UPDATE with an alias",
        "update detalle_rodeos d set d.id_cat = 9, kg_tot = d.kg_cab * d.cabezas where d.id_hac = '10'",
        "select id_cat, kg_tot from detalle_rodeos where id_hac = '10'", "9|1500.5" },
    { "UPDATE with a qualified column", "UPDATE rodeos SET rodeos.cabezas = rodeos.cabezas + 1 WHERE rodeos.id = '2'",
        "select cabezas from rodeos where id = '2'", "1" },
    { "a yes/no set from a condition holds -1", "update rodeos set activo = not activo, prioridad = (cabezas > 4)",
        "select id, activo, prioridad from rodeos order by val(id)", "1|0|-1;2|-1|0;3b|-1|0;10|0|-1" },
    { "INSERT with true and a date", "insert into viajes (hora, receta, libre) values (#10:30#, 3, true)",
        "select hora, libre from viajes where receta = 3", "0.4375|-1" },
    { "INSERT of conditions",
        "insert into viajes (hora, receta, libre) values (#11:00#, 4, not false), (#12:00#, 4, 2 < 1)",
        "select libre from viajes where receta = 4 order by hora", "-1;0" },
    { "& of Nulls only is Null", "",
        "select isnull(raza & n_tropa), isnull(raza & raza), raza & null & 'x' from detalle_rodeos where n_tropa = "
        "'103'",
        "0|-1|x" },
    { "a condition read as a value is -1", "",
        "select cabezas > 5, not activo, (activo = true) = true, -(cabezas > 5), 'N' & (cabezas > 5) from rodeos "
        "where id = '1'",
        "-1|0|-1|1|N-1" },
    { "counting with a condition", "", "select -sum(sexo = 'M'), sum(iif(sexo = 'H', 1, 0)) from detalle_rodeos",
        "2|1" },
    { "texts compare without case outside columns too", "",
        "select count(*), 'abc' = 'ABC', 'a' < 'B' from rodeos where ucase(descripcion) = 'corral uno' or "
        "left(descripcion, 4) = 'LOTE'",
        "2|-1|-1" },
    { "texts group and sort without case", "",
        "select ucase(left(descripcion, 6)), count(*) from rodeos group by left(descripcion, 6) order by "
        "left(descripcion, 6) "
        "desc, 2",
        "LOTE 3|1;CORRAL|3" },
    { "IN and BETWEEN on a text expression without case", "",
        "select id from rodeos where ucase(descripcion) in ('corral uno', 'lote 3b') or left(descripcion, 1) between "
        "'c' "
        "and 'c' order by val(id)",
        "1;2;3b;10" },
    { "Like with a list and a negated list", "",
        "select id from rodeos where descripcion like '[cl]*[!o]' order by val(id)", "2;3b;10" },
    { "date literal with seconds and AM/PM", "",
        "select n_tropa from detalle_rodeos where fec_ingreso = #02/15/2024 8:30:00 AM#", "103" },
    { "date literals with the month in words", "", "select #15 Mar 2024#, #March 15, 2024 10:30 PM#, #2024-mar-15#",
        "45366|45366.9375|45366" },
    { "DATEDIFF and DATEADD on columns", "",
        "select datediff('d', fec_ingreso, actualizado), datediff('m', fec_ingreso, actualizado), "
        "datediff('yyyy', fec_ingreso, actualizado), datediff('ww', fec_ingreso, actualizado), "
        "format(dateadd('m', 1, fec_ingreso), 'dd/mm/yyyy'), format(dateadd('ww', -2, actualizado), 'dd/mm/yyyy') "
        "from detalle_rodeos where n_tropa = '101'",
        "51|2|0|7|10/02/2024|16/02/2024" },
    { "hours and minutes between readings", "",
        "select datediff('h', c.hora, d.hora), datediff('n', c.hora, d.hora), format(dateadd('n', 50, c.hora), "
        "'hh:nn') "
        "from lectura_carga c, lectura_descarga d where c.id_viaje = d.id_viaje and c.id_alim = 2",
        "1|45|09:10" },
    { "FORMAT of dates", "",
        "select format(fec_ingreso, 'dd/mm/yyyy hh:nn'), format(fec_ingreso, 'General Date'), "
        "format(fec_ingreso, 'mmmm yyyy'), format(actualizado, 'general date') from detalle_rodeos where n_tropa = "
        "'101'"
        " or n_tropa = '103' order by n_tropa",
        "10/01/2024 00:00|10/01/2024|enero 2024|01/03/2024;15/02/2024 08:30|15/02/2024 8:30:00|febrero 2024|NULL" },
    { "VAL on odd texts", "",
        "select val(remito), val(des_prov), val(' 1 2'), val('1e3x'), val('&H1F'), val('-.5.5') from remitos_carne "
        "where id = 1",
        "1|0|12|1000|31|-0.5" },
    { "string functions on Null", "",
        "select left(raza, 2), len(raza), ucase(raza), mid(raza, 2), instr(raza, 'a'), trim(raza), str(raza) "
        "from detalle_rodeos where n_tropa = '103'",
        "NULL|NULL|NULL|NULL|NULL|NULL|NULL" },
    { "nested IIF", "",
        "select iif(cabezas > 5, 'muchas', iif(cabezas > 0, 'pocas', iif(activo, 'vacío activo', 'vacío'))) from "
        "rodeos "
        "order by val(id)",
        "muchas;vacío;pocas;pocas" },
    { "StDev and Var over the pens", "",
        "select varp(cabezas), var(cabezas), stdev(cabezas) * stdev(cabezas) from rodeos",
        "14.1875|18.9166666667|18.9166666667" },
    { "StDev and Var of one value or of Nulls", "",
        "select varp(cabezas), var(cabezas), stdevp(raza) from detalle_rodeos where n_tropa = '103'", "0|NULL|NULL" },
    { "FIRST and LAST", "",
        "select id_hac, first(sexo), last(sexo) from detalle_rodeos group by id_hac order by id_hac", "1|M|H;10|M|M" },
    { "Mod and \\ bind tighter than + and looser than *", "",
        "select 2 + 3 mod 2, 7 \\ 2 * 2, 17 mod 5 \\ 2, 1 + 2 & 3 + 4", "3|1|1|37" },
};

// Runs the cases in table order on one connection. A failed comparison or a DbError is recorded
// and the loop goes on, so one run reports the state of the whole table.
void runCases(Connection& c, const Case* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Case& k = cases[i];
        // The trace lasts until the end of this pass of the loop, so it labels the failures of
        // this case, including one recorded in the catch block.
        SCOPED_TRACE(k.what);
        // Nothing here commits, and the changes are dropped when t goes out of scope. The cases
        // rely on it: "DELETE *" removes pen 2, which has no cattle, and "UPDATE with a qualified
        // column" later needs that pen to exist with 0 head so that adding one gives 1. The object
        // is declared outside the try, so it is still open while a failure is being recorded.
        Transaction t(c); // each case sees the fixture as built
        try {
            // Despite its name, the call also takes the changes to data used here: the same
            // function loads the INSERT rows of the fixture, and the cases pass it DELETE, UPDATE
            // and SELECT INTO as well.
            if (*k.run)
                jet::executeDdl(c, QString::fromUtf8(k.run));
            // Both sides are compared as UTF-8, which keeps accented names such as Maíz readable
            // in a failure. GoogleTest evaluates the streamed part only when the comparison fails,
            // so the extra translation costs nothing on a passing case.
            EXPECT_EQ(rows(c, QString::fromUtf8(k.query)).toStdString(), std::string(k.expected))
                << "translated: " << c.translate(QString::fromUtf8(k.query)).toStdString();
        } catch (const DbError& e) {
            // Non-fatal, so the next case still runs. Here the SQL comes from the exception,
            // because the error may belong to the preparatory statement rather than to the query.
            // Exceptions of other types are not caught and end the test.
            ADD_FAILURE() << e.description().toStdString() << "\n" << e.sql().toStdString();
        }
    }
}

} // namespace

// Val(id) puts the pens in the order 1;2;3b;10, because '3b' reads as 3, where plain text order
// would put 10 before 2. A stored yes is -1, so comparing with true and comparing with -1 select
// the same rows. A date literal without a time means midnight: the purge up to #01 31 2024#
// removes the voucher of 15 January but leaves the one of 31 January at 18:00, hence
// compra;ajuste.
TEST_F(JetSql, StatementsOfTheScreensRunUnchanged)
{
    // The operator grade case is the densest one. Trip 2 has 2000 suggested and 2100 real, so [Dif
    // Kgs] is 100 and [Dif %] is 100 / 2000, or 5,0%. [Puntaje~] is (1 - 0.05) * 10 = 9,5. With a
    // rigurosidad of 8, the next column is (9.5 - 2) / 8 * 10 = 9.375, written 9,4, which is not
    // below 8 and so gives Bien. Each step reads an alias of the same select list, and that alias
    // holds formatted text.
    runCases(db.conn(), kStatements, std::size(kStatements));
}

TEST_F(JetSql, JetConstructs)
{
    // Some results look odd until traced. TOP 30 PERCENT of four pens is 1.2 rows, rounded up to
    // 2. Datediff counts boundaries crossed, not elapsed time: 08:20 to 09:05 is 1 hour but 45
    // minutes, and 10 January to 1 March 2024 passes seven Sundays, so 'ww' gives 7. A condition
    // read as a value is -1, so the sum over the two batches with sexo 'M' is -2, and the case
    // negates it to count 2.
    runCases(db.conn(), kConstructs, std::size(kConstructs));
}

// Values can also arrive as parameters, in the order of the question marks. Jet rules must hold
// for them as for literals, although the translator sees only the placeholder in the SQL text.
TEST_F(JetSql, ParametersStillBind)
{
    auto& c = db.conn();
    // The wildcard comes inside the bound value, so it has to be understood when the query runs.
    // 'corral*' matches pens 1, 2 and 10 without regard to case; pen 2 is inactive, which leaves
    // 2. The bound true has to equal the stored -1, otherwise the count would be 0.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from rodeos where descripcion like ? and activo = ?"),
                   { QStringLiteral("corral*"), true })
                  .toInt(),
        2);
    // The comparison is for exact equality, so the bound QDateTime must turn into the same number
    // that the fixture literal #02 15 2024 08:30# was stored as: day 45337 plus 8.5 / 24. A
    // difference in the last digit would find no row.
    EXPECT_EQ(c.scalar(QStringLiteral("select n_tropa from detalle_rodeos where fec_ingreso = ?"),
                   { QDateTime(QDate(2024, 2, 15), QTime(8, 30)) })
                  .toString(),
        QStringLiteral("103"));
}

// queryReadOnly has two sides to keep: it accepts the Jet constructs a query() call accepts in
// this test's sample, and it refuses statements that write, change the schema or reach outside the
// query. The refusals are followed by a look at the data, since an exception alone would not show
// that nothing had happened.
TEST_F(JetSql, UserSqlIsReadOnly)
{
    auto& c = db.conn();
    // Reading works with every translated construct.
    Recordset rs = c.queryReadOnly(QStringLiteral(
        "SELECT TOP 1 format(kg_tot, '#,##0.00') & ' kg' AS [Kilos'], iif(activo, \"si\", \"no\") FROM rodeos "
        "WHERE descripcion LIKE 'corral*' AND activo = true ORDER BY val(id)"));
    // Stops the test before a field is read from an empty result. The filter matches the active
    // pens 1 and 10, and TOP 1 after ordering by val(id) keeps pen 1.
    ASSERT_EQ(rs.rowCount(), 1);
    // Read straight from the returned recordset, without moveFirst, so the first row has to be
    // current on return. Pen 1 weighs 3000, which the format and the separators turn into 3.000,00
    // before the unit is joined on.
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("3.000,00 kg"));

    const char* const writes[] = {
        "SELECT * INTO copia FROM rodeos",
        "DELETE * FROM rodeos",
        "delete from viajes v where libre = false",
        "UPDATE rodeos SET cabezas = 0",
        "INSERT INTO rodeos (id) VALUES ('99')",
        "create table x (a text(10))",
        "PRAGMA table_info(rodeos)",
        "ATTACH DATABASE 'otro.db' AS otro",
    };
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(c.queryReadOnly(QString::fromUtf8(sql)), DbError);
    }
    // Checks that the refusals came before any effect. The count is still the four pens of the
    // fixture, so neither the DELETE nor the INSERT went through, and the next line shows that
    // SELECT INTO left no table behind.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from rodeos")).toInt(), 4);
    EXPECT_FALSE(c.tableExists(QStringLiteral("copia")));
}

// Text that cannot be split into valid Jet literals must be reported as a DbError, the same type
// callers handle for database errors, and must not reach the user as an empty result.
TEST_F(JetSql, BrokenLiteralsAreSyntaxErrors)
{
    // The samples are a text without its closing quote, a bracketed name without its closing
    // bracket, a date with month 13 and day 45, a date without its closing #, and a month word
    // that does not exist. The impossible date matters most: taken as Null or as some other
    // number, it would compare quietly and return the wrong rows.
    for (const char* sql : { "select * from rodeos where id = 'abc", "select [id from rodeos",
             "select * from lectura_viajes where fecha = #13 45 2024#",
             "select * from lectura_viajes where fecha = #03 01 2024",
             "select * from lectura_viajes where fecha = #15 Foo 2024#" }) {
        SCOPED_TRACE(sql);
        // query() is used rather than translate(), so the check holds wherever the error is raised
        // on the way from the text to the result.
        EXPECT_THROW(db.conn().query(QString::fromUtf8(sql)), DbError);
    }
}

// The longest of the statements that run on the local database, against the real schema.
TEST(JetSqlSchema, StatementsRunOnTheCurrentSchema)
{
    // These statements are checked only for running: their results are thrown away and no data is
    // loaded here. What they prove is that the tables and columns they name exist in the current
    // schema and that the translated text is accepted. A renamed column therefore shows up here,
    // while a wrong calculation has to be caught by the cases above. The separators are not set in
    // this test for the same reason.
    static const char* const statements[] = {
        "SELECT format(Lectura_Carga.Kg_Sug,'#,##') as [Sugerido], format(Lectura_Carga.Kg_Real,'#,##') as [Real], "
        "format([Real]-[Sugerido],'#,##0') as [Dif Kgs], format(([Dif Kgs])/[Sugerido],'0.0%') as [Dif %], "
        "format((1-abs(([Sugerido]-[Real])/[Sugerido]))*10,'0.0') as [Puntaje~], format(([Puntaje~] - (10 - "
        "a.rigurosidad)) / a.rigurosidad *10,'0.0') as [Puntaje Riguroso^], iif([Puntaje Riguroso^] < 5, "
        "iif([Puntaje Riguroso^] < 5, 'Mal', 'Regular' ), 'Bien' ) as [Definicion] FROM Lectura_Viajes, "
        "Lectura_Carga, Alimentos a Where Lectura_Viajes.Id = Lectura_Carga.ID_Viaje and Lectura_carga.id_alim = "
        "a.id and Lectura_Carga.Kg_Real<>0 and operario = 5 and kg_sug > 0 and fecha between #03 01 2024# and #03 31 "
        "2024# and a.rigurosidad > 0",
        "SELECT format(Lectura_descarga.Kg_Sug,'#,##') as [Sugerido], format(Lectura_descarga.Kg_Real,'#,##') as "
        "[Real], format([Real]-[Sugerido],'#,##0') as [Dif Kgs], format(([Dif Kgs])/[Sugerido],'0.0%') as [Dif %], "
        "format((1-abs(([Sugerido]-[Real])/[Sugerido]))*10,'0.0') as [Puntaje~], iif([Puntaje~] < 5, iif([Puntaje~] "
        "< 5, 'Mal', 'Regular' ), 'Bien' ) as [Definicion] FROM Lectura_Viajes, Lectura_descarga Where "
        "Lectura_Viajes.Id = Lectura_descarga.ID_Viaje and Lectura_descarga.Kg_Real<>0 and operario = 5 and kg_sug > "
        "0 and fecha between #03 01 2024# and #03 31 2024#",
        "Select distinct id, id_liq, fec_ing, id_prov, des_prov, cuit, origen, prov, loc, dta, fec_dta, n_guia, "
        "transporte, camionero, patente, camb_cor, ingreso, egreso, muerte, remito, consumo, exportacion, destino, "
        "frigo, super, r.importe from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and Egreso = true "
        "and camb_cor = false and muerte = false",
        "select v.id, v.fecha, c.hora, c.descripcion, format(((c.kg_real * d.kg_real) / v.kg_tot_real),'#,##0') as "
        "realidad, format(((c.kg_sug * d.kg_sug) / v.kg_tot_sug),'#,##0') as sugerido from lectura_viajes v, "
        "lectura_carga c, lectura_descarga d Where V.Id = c.Id_Viaje And V.Id = d.Id_Viaje and v.fecha between #03 "
        "15 2024# and #03 31 2024#",
        "Select distinct id, id_liq, fec_ing, id_prov, des_prov, cuit, origen, prov, loc, dta, fec_dta, n_guia, "
        "transporte, camionero, patente, camb_cor, ingreso, egreso, muerte, remito, consumo, exportacion, destino, "
        "frigo, super, r.importe from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and ingreso = true "
        "and camb_cor = false",
        "select v.Fecha, sum(kg_tot_pres), (select sum(kg_real) from lectura_carga l, lectura_viajes vi where "
        "l.id_viaje = vi.id and vi.fecha = v.fecha), (select sum(kg_real) from lectura_descarga l, lectura_viajes vi "
        "where l.id_viaje = vi.id and vi.fecha = v.fecha) from lectura_viajes v WHERE 1",
        "Select Nombre, Apellido, (Select count(id) from lectura_viajes v where id in (select id_viaje from "
        "lectura_descarga where operario = u.id and v.id = id_viaje ) and fecha between #03 01 2024# and #03 31 "
        "2024#), id from usuario u where operario = true",
        "Select Nombre, Apellido, (Select count(id) from lectura_viajes v where id in (select id_viaje from "
        "lectura_carga where operario = u.id and v.id = id_viaje ) and fecha between #03 01 2024# and #03 31 2024#), "
        "id from usuario u where operario = true",
        "select d.porc, v.receta, di.descripcion, v.turno, v.escenario, v.hora, d.id_via, d.agrupa from "
        "viajes_Descarga d, viajes v, dietas di where d.id_via = v.id and di.id_dieta = v.receta and id_corral = 'x'",
        "Select Sexo, Id_cat, id_cor, Raza, cabezas, N_tropa, Ingreso, Egreso, Kg_cab, d.id_ing, id_hot, engorde_d, "
        "Fec_ing from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and id_mov = 1",
        "select distinct l.id_liq, l.fecha, l.numero, l.importe, l.compra, l.venta from liquidaciones l, detalle_liq "
        "d, remitos_carne r where l.id_liq = d.id_liq and d.id_rem = r.id and Compra = true",
        "select distinct l.id_liq, l.fecha, l.numero, l.importe, l.compra, l.venta from liquidaciones l, detalle_liq "
        "d, remitos_carne r where l.id_liq = d.id_liq and d.id_rem = r.id and Venta = true",
        "SELECT v.fecha, d.id_viaje, d.hora, d.descripcion, Format(d.hora,'HHMM') AS hora_reformada FROM "
        "lectura_viajes AS v, lectura_descarga AS d WHERE v.id=d.id_viaje AND fecha between #03 14 2024# and #03 15 "
        "2024#",
        "select d.id_con, d.id_ali, d.prop, d.orden, a.descripcion, a.ms, a.Alimento, a.Concentrado, a.Mezcla, "
        "a.Sobrante from detalle_concentrado d, Alimentos a where a.id = d.id_ali",
        "select d.ms, det.cantidad, det.porc, det.ctc, det.ptc, d.id_dieta, d.nominal from dietas d, detalle_dieta "
        "as det where d.id_dieta = det.id_dieta and id_alim = 1",
        "select d.id_hac, d.id_det, d.n_tropa, d.sexo, d.Raza, d.Cabezas, d.hotelero, d.id_cat, r.Descripcion from "
        "detalle_rodeos d, Rodeos r where r.id = d.id_hac",
        "select t.id, fecha, corral, id_prod, descripcion, dosis, cosxdos, cant, costot from tratamientos_Sanitarios "
        "t, detalle_trat_sanit d where t.id = d.id",
        "select cp, car_tel, nom_prov, nom_loc from localidades l, provincias p where l.nro_prov = p.nro_prov and "
        "l.nro_loc = 1",
        "Select distinct * from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and egreso = true and "
        "muerte = true",
        "delete from viajes v where not exists (select id_via from viajes_descarga d where v.id = d.id_via) and "
        "libre = false",
        "SELECT Id_Alim, Cantidad, CTC, concentrado from detalle_dieta d, alimentos a where id = id_alim and "
        "id_dieta = 1",
        "select engorde_d, actualizado, cabezas, kg_cab, kg_tot from detalle_rodeos where actualizado < #03 15 2024#",
        "select sum(cantidad) from dietas d, detalle_dieta dt where d.id_dieta = dt.id_dieta and d.descripcion = 'x'",
        "SELECT Id_Ali, prop, concentrado from detalle_concentrado d, alimentos a where id = id_ali and id_con = 1",
        "SELECT id, Descripcion from Sobrantes_X_Rodeos S, Rodeos r where s.id_rodeo = r.id and id_sobrante = 1",
        "select * from remitos_carne where id_liq = 0 and egreso = true and muerte = false and camb_cor = false",
        "Select distinct * from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and camb_cor = true",
        "Select id_cor, id_ing from remitos_carne r, detalle_rem_carne d where r.id = d.id_mov and id_mov = 1",
        "select v.descripcion from viajes_descarga d, viajes v where v.id = d.id_via and id_corral = 'x'",
        "update detalle_menue set Nombre = 'Informe Recorrida' where nombre = 'Evolucion de Peso'",
        "select * from Alimentos where alimento = true or concentrado = true order by descripcion",
        "select id, nombre, apellido from usuario where operario = true order by apellido, nombre",
        "select * from alimentos WHERE (alimento = -1 or concentrado = -1) order by descripcion",
        "update detalle_menue set nombre = 'Informe Recorrida' where nombre = 'Informe P/V/T'",
        "select * from remitos_carne where id_liq = 0 and ingreso = true and camb_cor = false",
        "Select Precio from Alimentos a, Precio_x_alimento p where a.id = p.id_ali and id = 1",
        "select distinct des_receta, id_receta from lectura_viajes order by des_receta;",
        "update detalle_menue set Nombre = 'Compra/Cesión' where ClaveTex = 'inghac'",
        "SELECT Fecha AS MaxDeFecha, Precio FROM Precio_Leche order by Fecha desc;",
        "select numero from Liquidaciones where compra = -1 order by id_liq desc",
        "Select * from sucesos where fecha between #03 15 2024# and #03 31 2024#",
        "select distinct descripcion from Lectura_descarga order by descripcion",
        "select numero from Liquidaciones where venta = -1 order by id_liq desc",
        "select id, id_cat, Descripcion, Cabezas from Rodeos where cabezas > 0",
        // Weighings, category changes, automatic trips, settlements, reports, clean-up.
        "select * from pesadas where id > 0",
        "select id_cat_ant, id_hac from cambio_categoria where id = 1",
        "delete from cambio_categoria where id = 1",
        "select * from descargas_automaticos where id_viaje = 1",
        "delete from viajes_automaticos where id = 1",
        "select id from prescripcion order by id desc",
        "select Descripcion, Id_Dieta from dietas order by descripcion;",
        "select * from gastos order by descripcion",
        "select * from imprimir order by dos",
        "delete from imprimir",
        "select * from reportes where hijo is null order by Nombre",
        "Select * from reportes where id = 1 ;",
        "SELECT * FROM DETALLE_REPORTE_totaliza WHERE ID = 3 and opcion = 1 and campo = \"Kilos'\"",
        "SELECT * FROM DETALLE_REPORTE_totaliza WHERE ID = 3 and opcion = 1 and id_campo = 2",
        "delete from detalle_Reporte_Totaliza where id = 1",
        "delete from reportes where Hijo = 1",
        "select * from proximo_bk",
        "delete from prescripcion where fecha <= #01 31 2024#",
        "delete from lectura_viajes where fecha <= #01 31 2024#",
        "delete from h_dietas where fecha <= #01 31 2024#",
        "delete from Movimientos_stock where fecha <= #01 31 2024#",
        "select * from Liberaciones order by id desc",
        // Report queries as users write them: filters left unselected, dates and the period put in.
        "SELECT r.Descripcion AS Corral, d.N_tropa, c.categoria, d.Cabezas AS [Cabezas'], d.Kg_Cab AS [Kg x Cab^], "
        "datediff('d', #03 01 2024#, #03 31 2024#) AS [Dias~], d.Kg_Cab * d.Engorde_D * datediff('d', #03 01 2024#, "
        "#03 31 2024#) AS [Kg Engorde'] FROM detalle_rodeos d, rodeos r, categorias_hacienda c WHERE r.id = d.id_hac "
        "AND c.id_cat = d.id_cat AND r.descripcion LIKE '%' AND d.id_cat <> 0 ORDER BY val(r.id)",
        "SELECT format(m.Fecha, 'mm/yyyy') AS Mes, a.Descripcion, sum(iif(m.ingreso, d.cantidad, -d.cantidad)) AS "
        "[Kilos'], first(d.precio_uni) AS Precio, last(d.precio_uni) AS [Ultimo Precio] FROM Movimientos_stock m "
        "INNER JOIN (detalle_Movimiento_stock d INNER JOIN alimentos a ON a.id = d.id_alim) ON d.id = m.id WHERE "
        "m.Fecha BETWEEN #03 01 2024# AND #03 31 2024 23:59:59# AND a.Descripcion LIKE '%' GROUP BY format(m.Fecha, "
        "'mm/yyyy'), a.Descripcion ORDER BY a.Descripcion",
        "SELECT TOP 10 l.Numero & ' - ' & p.Razon AS Liquidacion, l.Fecha, nz(sum(d.Importe), 0) AS [Importe'], "
        "iif(l.Compra, 'Compra', iif(l.Venta, 'Venta', '')) AS Tipo FROM (Liquidaciones l LEFT JOIN Detalle_liq d ON "
        "d.ID_Liq = l.ID_Liq) LEFT JOIN Proveedores p ON p.Nro_prov = val(l.Numero) WHERE year(l.Fecha) = 2024 AND "
        "month(l.Fecha) BETWEEN 1 AND 12 GROUP BY l.Numero, p.Razon, l.Fecha, l.Compra, l.Venta ORDER BY l.Fecha DESC",
        "SELECT h.tabla, h.usuario, format(h.fecha, 'dd/mm/yyyy') & ' ' & h.hora AS Momento, h.val_act - h.val_ant AS "
        "[Diferencia'], weekday(h.fecha) AS Dia, datepart('ww', h.fecha) AS Semana FROM historial_modificaciones h "
        "WHERE h.fecha >= dateadd('m', -1, date()) AND ucase(h.usuario) LIKE '*' AND h.descripcion IS NOT NULL",
        "SELECT DISTINCTROW p.Fecha, p.N_tropa, p.Cabezas, p.Kg_Tot \\ iif(p.Cabezas = 0, 1, p.Cabezas) AS [Kg x "
        "Cab^], "
        "p.Kg_Tot Mod 100 AS Resto, datediff('d', p.Fecha, now()) AS Dias FROM Pesadas p WHERE p.Id_Corr = '1' OR "
        "p.Id_Corr IN (SELECT id FROM rodeos WHERE cabezas > 0)",
    };
    // Needed before the database is built, and used by the statements too: the history query
    // filters from one month before date() and the weighings query measures up to now(), both of
    // which follow the scripted clock.
    test::ScriptedServicesScope services;
    // db owns the database, and c below refers into it, so db has to stay in scope until the loop
    // has finished.
    auto db = test::currentSchemaDb();
    auto& c = db->conn();
    for (const char* s : statements) {
        const QString sql = QString::fromUtf8(s);
        // The whole statement is the label, as these entries have no name of their own.
        SCOPED_TRACE(s);
        // The list mixes deletes and updates with selects. Dropping each statement's changes at
        // the end of its pass keeps a later entry from depending on what an earlier one removed.
        Transaction t(c);
        try {
            // The leading word decides between query() and execute(), and the entries spell it
            // select, Select and SELECT, so case is ignored. The test looks at the very first
            // characters: an entry with a leading space or bracket would be sent to execute() as
            // if it returned no rows.
            if (sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                c.query(sql);
            else
                c.execute(sql);
        } catch (const DbError& e) {
            // The trace already holds the Jet text, so the message adds the translated one; seeing
            // both usually shows whether the schema or the translation is at fault. The failure is
            // non-fatal, so one run lists the statements that no longer fit the schema.
            ADD_FAILURE() << e.description().toStdString() << "\n" << c.translate(sql).toStdString();
        }
    }
}

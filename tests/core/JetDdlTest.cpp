// Jet DDL on SQLite: the declared types it leaves, and the ALTER TABLE forms that need a rebuild.
#include "core/db/jet/JetDdl.h"
#include "core/db/Connection.h"
#include "support/TempDb.h"

#include <gtest/gtest.h>

using namespace vf;
using namespace vf::db;

namespace {

// "name type [nn] [dflt] [pk]" per column, joined by ", ".
QString columns(Connection& c, const QString& table)
{
    QStringList out;
    for (const ColumnInfo& col : c.tableInfo(table)) {
        QString s = col.name + QLatin1Char(' ') + col.declaredType;
        // The order of the parts is fixed, so the expected strings can be matched whole. A
        // required yes/no column with default 0 reads "d YESNO nn 0", and a plain long reads "x
        // INTEGER".
        if (col.notNull)
            s += QStringLiteral(" nn");
        // Only a default with text adds a part, so a default of 0 shows as " 0" while a column
        // without one ends at its type or flag.
        if (!col.defaultValue.isEmpty())
            s += QLatin1Char(' ') + col.defaultValue;
        if (col.primaryKey)
            s += QStringLiteral(" pk");
        out << s;
    }
    return out.join(QStringLiteral(", "));
}

// gtest prints a std::string as readable text when a comparison fails, so the column lists can be
// read straight from the failure message.
std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

TEST(JetDdl, TypesRoundTripThroughTableInfo)
{
    test::TempDb t;
    auto& c = t.conn();
    // One column per type spelling, with the bare and the qualified form side by side where they
    // differ: text(50) keeps its width while bare text becomes VARCHAR(255), and yesno appears
    // both without a default and with one.
    c.execute(QStringLiteral(
        "create table tipos (a text(50), b text, c memo, d yesno, e currency, f long, g int, h integer, i short, "
        "j double, k single, l datetime, m date, n byte, o autoincrement NOT NULL PRIMARY KEY, p float, "
        "q long default 0, r yesno default true)"));
    // Several rules show here. A yesno column becomes NOT NULL with default 0 though the statement
    // asked for neither, and "default true" is kept as -1. Jet's int and short become SMALLINT,
    // while long and integer become INTEGER. The counter was declared NOT NULL but reports only
    // "pk".
    EXPECT_EQ(str(columns(c, QStringLiteral("tipos"))),
        "a VARCHAR(50), b VARCHAR(255), c LONGTEXT, d YESNO nn 0, e CURRENCY, f INTEGER, g SMALLINT, "
        "h INTEGER, i SMALLINT, j DOUBLE, k DOUBLE, l DATETIME, m DATETIME, n SMALLINT, o INTEGER pk, p DOUBLE, "
        "q INTEGER 0, r YESNO nn -1");

    // Text compares without case; yes/no defaults to 0; the counter never reuses an id.
    c.execute(QStringLiteral("insert into tipos (a, c) values ('Maíz', 'Nota Larga')"));
    // The counter gave the first row o = 1 and gives this one o = 2. The lookups by o below depend
    // on that insertion order.
    c.execute(QStringLiteral("insert into tipos (a) values ('b')"));
    // Only ASCII letters differ in case here. The í is lowercase on both sides, so the test makes
    // no promise about folding accented letters.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from tipos where a = 'MAíZ' and c = 'nota larga'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("select d from tipos where o = 1")).toInt(), 0);
    c.execute(QStringLiteral("delete from tipos where o = 2"));
    c.execute(QStringLiteral("insert into tipos (a) values ('c')"));
    // The highest id, 2, was deleted before this insert. A plain SQLite rowid key would hand out 2
    // again; 3 shows that the counter remembers.
    EXPECT_EQ(c.scalar(QStringLiteral("select max(o) from tipos")).toInt(), 3);

    // Kinds of the fields follow the declared types.
    Recordset rs = c.openTable(QStringLiteral("tipos"));
    // Field positions count from zero: d is 3, e is 4 and l is 11. Inserting a column in the
    // create statement shifts these.
    EXPECT_EQ(rs.fieldKind(3), FieldKind::YesNo);
    EXPECT_EQ(rs.fieldKind(4), FieldKind::Currency);
    EXPECT_EQ(rs.fieldKind(11), FieldKind::Date);
}

TEST(JetDdl, KeysRelationsAndIndexes)
{
    test::TempDb t;
    auto& c = t.conn();
    c.execute(QStringLiteral("create table Tratamientos_Sanitarios (ID autoincrement NOT NULL PRIMARY KEY, Fecha "
                             "datetime, Corral text(255))"));
    // The key refers to Id while the parent declares ID, so the reference has to match column
    // names without regard to case.
    c.execute(QStringLiteral("create table Detalle_trat_sanit (Id long default 0, Ntropa long default 0, "
                             "CONSTRAINT Relation23 FOREIGN KEY ([Id]) REFERENCES Tratamientos_Sanitarios ([Id]) "
                             "ON UPDATE CASCADE ON DELETE CASCADE)"));
    // Here the key is a separate table constraint, not part of the column. The counter must still
    // come back as "Id INTEGER pk", the same as with the inline form.
    c.execute(QStringLiteral("create table cambio (Id autoincrement, x long, CONSTRAINT pk PRIMARY KEY (Id))"));
    EXPECT_EQ(str(columns(c, QStringLiteral("cambio"))), "Id INTEGER pk, x INTEGER");
    c.execute(QStringLiteral("insert into Tratamientos_Sanitarios (Fecha, Corral) values (#03 01 2024#, '1')"));
    // The 1 is the id the counter gave the parent row just inserted, so the parent has to go in
    // first.
    c.execute(QStringLiteral("insert into Detalle_trat_sanit values (1, 101)"));
    c.execute(QStringLiteral("delete from Tratamientos_Sanitarios where id = 1"));
    // Zero rows proves both that the relation was created and that the connection enforces foreign
    // keys, since only the parent row was deleted.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Detalle_trat_sanit")).toInt(), 0);

    c.execute(QStringLiteral("create table Lectura_descarga (id_mod long, kg long)"));
    // An index created "with primary" has to act as a unique key: the second row with id_mod 1 is
    // refused, and it is accepted once the index is gone.
    c.execute(QStringLiteral("create index Indilecdes on Lectura_descarga(id_mod) with primary;"));
    c.execute(QStringLiteral("insert into Lectura_descarga values (1, 10)"));
    EXPECT_THROW(c.execute(QStringLiteral("insert into Lectura_descarga values (1, 20)")), DbError);
    // SQLite's own DROP INDEX takes no ON clause, so the Jet form has to be translated before it
    // can run.
    c.execute(QStringLiteral("DROP INDEX Indilecdes ON Lectura_descarga"));
    EXPECT_NO_THROW(c.execute(QStringLiteral("insert into Lectura_descarga values (1, 20)")));
}

TEST(JetDdl, AlterTableThatNeedsARebuildSaysSo)
{
    test::TempDb t;
    auto& c = t.conn();
    c.execute(QStringLiteral("create table cambio_categoria (Id autoincrement, fecha datetime)"));
    // SQLite adds one column per ALTER TABLE, so this list of two cannot pass through as a single
    // statement.
    const QString twoColumns = QStringLiteral("ALTER TABLE cambio_categoria ADD kg_cab currency, Engorde_D currency;");
    // A try block is used instead of EXPECT_THROW because the request carried by the exception is
    // checked too.
    try {
        c.execute(twoColumns);
        FAIL() << "ran as one statement";
    } catch (const jet::NeedsRebuild& e) {
        EXPECT_EQ(e.request().kind, jet::AlterRequest::AddColumns);
        EXPECT_TRUE(e.request().addableInPlace);
        // The definitions arrive already translated, with currency turned into CURRENCY and the
        // column names left as typed.
        EXPECT_EQ(e.request().columns,
            QStringList({ QStringLiteral("kg_cab CURRENCY"), QStringLiteral("Engorde_D CURRENCY") }));
    }
    const struct {
        const char* sql;
        jet::AlterRequest::Kind kind;
    } needs[] = {
        { "ALTER TABLE detalle_rodeos alter column N_tropa text(255) ;", jet::AlterRequest::AlterColumn },
        { "ALTER TABLE Viajes_Automaticos DROP COLUMN MIXER;", jet::AlterRequest::DropColumn },
        { "ALTER TABLE lectura_carga ADD constraint Relation26 PRIMARY KEY ([Id_mod]);",
            jet::AlterRequest::AddConstraint },
        { "ALTER TABLE detalle_rem_carne ADD Id_Prop autoincrement NOT NULL PRIMARY KEY;",
            jet::AlterRequest::AddColumns },
        { "ALTER TABLE x DROP CONSTRAINT Relation15", jet::AlterRequest::DropConstraint },
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.sql);
        // The function gets only the SQL text and no connection. None of these tables exists in
        // this test's database, so the kind is decided from the statement alone.
        const auto req = jet::untranslatableAlter(QString::fromUtf8(n.sql));
        ASSERT_TRUE(req.has_value());
        EXPECT_EQ(req->kind, n.kind);
    }
    // A single plain column is something SQLite can add itself, and a statement that is no ALTER
    // TABLE gives no request either. Both yield an empty result.
    EXPECT_FALSE(jet::untranslatableAlter(QStringLiteral("ALTER TABLE rodeos ADD rfid Text(15) ;")).has_value());
    EXPECT_FALSE(jet::untranslatableAlter(QStringLiteral("select * from rodeos")).has_value());

    // The statement that execute refused goes through here. Each new column appears once, after
    // the existing ones.
    jet::executeDdl(c, twoColumns);
    EXPECT_EQ(str(columns(c, QStringLiteral("cambio_categoria"))),
        "Id INTEGER pk, fecha DATETIME, kg_cab CURRENCY, Engorde_D CURRENCY");
}

TEST(JetDdl, RebuildsKeepRowsPositionsAndRelations)
{
    test::TempDb t;
    auto& c = t.conn();
    c.execute(QStringLiteral("create table rodeos (Id text(255) NOT NULL PRIMARY KEY, Descripcion text(255))"));
    c.execute(QStringLiteral("create table detalle_rodeos (Id_Hac text(255) REFERENCES rodeos (Id) ON UPDATE CASCADE "
                             "ON DELETE CASCADE, ID_det autoincrement NOT NULL PRIMARY KEY, N_tropa long default 0, "
                             "cabezas long default 0)"));
    c.execute(QStringLiteral("create index ix_tropa on detalle_rodeos (N_tropa)"));
    c.execute(QStringLiteral("insert into rodeos values ('1', 'Uno')"));
    c.execute(QStringLiteral("insert into detalle_rodeos (Id_Hac, N_tropa, cabezas) values ('1', 5, 10)"));
    // The 6.0 goes into an INTEGER column and is stored as 6. That is why the text after the
    // change below is "6" and not "6.0".
    c.execute(QStringLiteral("insert into detalle_rodeos (Id_Hac, N_tropa, cabezas) values ('1', 6.0, 4)"));

    // A batch number with letters is stored as typed once the column is text.
    jet::executeDdl(c, QStringLiteral("ALTER TABLE detalle_rodeos alter column N_tropa text(255) ;"));
    // N_tropa stays third but loses its default 0, because the new definition names none. The
    // untouched cabezas keeps its own.
    EXPECT_EQ(str(columns(c, QStringLiteral("detalle_rodeos"))),
        "Id_Hac VARCHAR(255), ID_det INTEGER pk, N_tropa VARCHAR(255), cabezas INTEGER 0");
    EXPECT_EQ(str(c.scalar(QStringLiteral("select N_tropa from detalle_rodeos where ID_det = 2")).toString()), "6");
    c.execute(QStringLiteral("insert into detalle_rodeos (Id_Hac, N_tropa) values ('1', '12A')"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_rodeos where n_tropa = '12a'")).toInt(), 1);
    // SQLite drops a table's indexes along with the table, so a rebuild has to create ix_tropa
    // again.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from sqlite_master where name = 'ix_tropa'")).toInt(), 1);
    c.execute(QStringLiteral("update rodeos set id = '7' where id = '1'"));
    // Three rows are the two inserted before the rebuild plus '12A'. All follow the parent's new
    // id, so the cascade survived the rebuild.
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from detalle_rodeos where id_hac = '7'")).toInt(), 3);

    // A counter key added to a table that has rows numbers them.
    c.execute(QStringLiteral("create table Detalle_Rem_Carne (Id_Mov long default 0, Cabezas long default 0)"));
    c.execute(QStringLiteral("insert into Detalle_Rem_Carne values (1, 3)"));
    c.execute(QStringLiteral("insert into Detalle_Rem_Carne values (1, 4)"));
    jet::executeDdl(c, QStringLiteral("ALTER TABLE detalle_rem_carne ADD Id_Prop autoincrement NOT NULL PRIMARY KEY;"));
    EXPECT_EQ(str(columns(c, QStringLiteral("Detalle_Rem_Carne"))),
        "Id_Mov INTEGER 0, Cabezas INTEGER 0, Id_Prop INTEGER pk");
    c.execute(QStringLiteral("insert into Detalle_Rem_Carne (Id_Mov, Cabezas) values (2, 1)"));
    // The two existing rows took 1 and 2, so the next insert gets 3.
    EXPECT_EQ(c.scalar(QStringLiteral("select Id_Prop from Detalle_Rem_Carne where Id_Mov = 2")).toInt(), 3);

    // A key added as a constraint refuses duplicates afterwards.
    c.execute(QStringLiteral("create table lectura_carga (Id_mod long, kg long)"));
    c.execute(QStringLiteral("insert into lectura_carga values (1, 10)"));
    jet::executeDdl(c, QStringLiteral("ALTER TABLE lectura_carga ADD constraint Relation26 PRIMARY KEY ([Id_mod]);"));
    EXPECT_THROW(c.execute(QStringLiteral("insert into lectura_carga values (1, 20)")), DbError);
    jet::executeDdl(c, QStringLiteral("ALTER TABLE lectura_carga DROP CONSTRAINT Relation26"));
    EXPECT_NO_THROW(c.execute(QStringLiteral("insert into lectura_carga values (1, 20)")));

    // Rebuilds run outside transactions only.
    Transaction tx(c);
    // The same kind of change succeeded above with no transaction open, so the open transaction is
    // what makes it throw.
    EXPECT_THROW(jet::executeDdl(c, QStringLiteral("ALTER TABLE rodeos ALTER COLUMN Descripcion memo")), DbError);
}

TEST(JetDdl, AutomaticTripTemplatesAsCopiesOfTheReadingTables)
{
    test::TempDb t;
    auto& c = t.conn();
    c.execute(
        QStringLiteral("create table Lectura_viajes (Id long NOT NULL PRIMARY KEY, Fecha datetime, Turno text(50), "
                       "Kg_Tot_Real long, cerrado yesno)"));
    c.execute(QStringLiteral("ALTER TABLE Lectura_viajes ADD Mixer Text(255) ;"));
    c.execute(QStringLiteral("create table Lectura_carga (Id_mod long, Id_Viaje long, kg_real long)"));
    // The source needs a row, or the count of zero in the copy would say nothing about the filter.
    c.execute(QStringLiteral("insert into Lectura_viajes (Id, Fecha, Turno) values (1, #03 15 2024#, 'Mañana')"));

    // The order matters: "Where 1 = 0" copies the columns without rows, and Id becomes a counter
    // key on Viajes_Automaticos before Cargas_Automaticos gets its relation to it.
    for (const char* s : { "SELECT * INTO Viajes_Automaticos From Lectura_viajes Where 1 = 0",
             "ALTER TABLE Viajes_Automaticos ALTER COLUMN Id autoincrement NOT NULL PRIMARY KEY;",
             "ALTER TABLE Viajes_Automaticos DROP COLUMN MIXER;",
             "ALTER TABLE Viajes_Automaticos add Actualizado datetime;",
             "SELECT * INTO Cargas_Automaticos From Lectura_carga Where 1 = 0",
             "ALTER TABLE Cargas_Automaticos ADD CONSTRAINT Relation15 FOREIGN KEY ([Id_Viaje]) REFERENCES "
             "Viajes_Automaticos ([Id]) ON UPDATE CASCADE ON DELETE CASCADE;" }) {
        SCOPED_TRACE(s);
        // ASSERT ends the test at the first statement that throws, since the later ones build on
        // the earlier ones.
        ASSERT_NO_THROW(jet::executeDdl(c, QString::fromUtf8(s)));
    }
    EXPECT_EQ(str(columns(c, QStringLiteral("Viajes_Automaticos"))),
        "Id INTEGER pk, Fecha DATETIME, Turno VARCHAR(50), Kg_Tot_Real INTEGER, cerrado YESNO nn 0, "
        "Actualizado DATETIME");
    // The column list does not show relations, so the added one is proved by the cascading delete
    // at the end.
    EXPECT_EQ(
        str(columns(c, QStringLiteral("Cargas_Automaticos"))), "Id_mod INTEGER, Id_Viaje INTEGER, kg_real INTEGER");
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Viajes_Automaticos")).toInt(), 0);
    // The copy keeps the text comparison of its source.
    c.execute(QStringLiteral("insert into Viajes_Automaticos (Turno) values ('Tarde')"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Viajes_Automaticos where turno = 'TARDE'")).toInt(), 1);
    // The middle value is the trip's Id. The trip was inserted into an empty table without an Id
    // and got 1.
    c.execute(QStringLiteral("insert into Cargas_Automaticos values (1, 1, 100)"));
    c.execute(QStringLiteral("delete from Viajes_Automaticos where id = 1"));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Cargas_Automaticos")).toInt(), 0);
}

TEST(JetDdl, CurrencyIsWrittenWithFourDecimals)
{
    test::TempDb t;
    auto& c = t.conn();
    c.execute(QStringLiteral("create table precios (Id autoincrement primary key, Precio currency, ms double)"));
    // The null first value leaves the id to the counter. The same number goes into both other
    // columns, so the double serves as a control for the currency.
    c.insertRow(QStringLiteral("precios"), { QVariant(), 1.23456, 1.23456 });
    Recordset rs = c.openTable(QStringLiteral("precios"));
    rs.moveFirst();
    // 1.23456 becomes 1.2346, which shows rounding, as cutting off would give 1.2345.
    EXPECT_DOUBLE_EQ(rs.field(1).toDouble(), 1.2346);
    EXPECT_DOUBLE_EQ(rs.field(2).toDouble(), 1.23456);
    rs.edit();
    rs.set(1, 7.00001);
    rs.update();
    // The value is read back with a query, so it is the stored one: 7.00001 rounds to 7.0000 on
    // the recordset's update path as well.
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("select Precio from precios")).toDouble(), 7.0);
}

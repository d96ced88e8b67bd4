/*
 * Fills a newly created database with its starting rows. Rows go in as bare value lists, so each
 * value's position must match the column order declared for its table in Tables.cpp. Nothing
 * checks for existing rows, so a second run would try to insert everything again.
 */
#include "core/schema/SeedRows.h"

#include "core/db/Connection.h"
#include "core/services/Services.h"

namespace vf::schema {

namespace {

void insertSettingsRow(db::Connection& c)
{
    const QString none;
    QVariantList row;
    row << none << none << none << none; // 0-3 company name, address, phone, e-mail
    row << 0.0 << 7.0 << 15.0 << 30.0; // 4-7 days of stock
    row << false << false << false << false << false << false; // 8-13
    row << 7; // 14 days between automatic backups
    row << false; // 15
    // Column order, not size order: Puntaje_Bien 9.0, Puntaje_Regular_1 5.0, Puntaje_Regular_2
    // 8.9, Puntaje_Mal 4.9.
    row << 9.0 << 5.0 << 8.9 << 4.9; // 16-19 score bands
    row << none << none << none << QStringLiteral("WEB"); // 20-23 cloud account and mode
    row << false << 0.0; // 24-25 periodic download
    row << false << false << false << false; // 26-29
    // The row ends here with 36 values; the four columns after them, recalcula to Descarga_Auto,
    // are declared as added by upgrade steps.
    row << none << none << none << none << none << none; // 30-35 scale import
    c.insertRow(QStringLiteral("mi_empresa"), row);
}

// Numbers the names by their place in the list, counting up from `first`, so a name inserted
// mid-list shifts the id of each one after it.
void insertLookup(db::Connection& c, const QString& table, const QStringList& names, int first = 1)
{
    int id = first;
    for (const QString& n : names)
        c.insertRow(table, { id++, n });
}

} // namespace

void insertSeedRows(db::Connection& c)
{
    insertSettingsRow(c);
    c.insertRow(QStringLiteral("configuraciones"), { false, false });
    c.insertRow(QStringLiteral("version"), { QStringLiteral("0.0.0") });
    c.insertRow(QStringLiteral("Tipo_De_Usuario"), { 1, QStringLiteral("Administrador") });
    c.insertRow(QStringLiteral("escenarios"), { 1, QStringLiteral("General") });
    c.insertRow(QStringLiteral("medidas"), { 3, QStringLiteral("Kg") });
    c.insertRow(QStringLiteral("proximo_bk"), { today(), QString() });

    // Feed 1 is water: no dry matter, a plain feed; the rest keeps the table's defaults.
    QVariantList agua;
    // One unset value for each of the 27 columns of alimentos, so the assignments below can
    // address columns by index.
    for (int i = 0; i < 27; ++i)
        agua << QVariant();
    agua[0] = 1;
    agua[1] = QStringLiteral("Agua");
    agua[2] = 0.0;
    // Column 22 is alimento; concentrado, mezcla and sobrante (23-25) stay unset.
    agua[22] = true;
    c.insertRow(QStringLiteral("alimentos"), agua);

    // Ids run from 1 (Buenos Aires) to 24 (Tucumán); append new names at the end.
    insertLookup(c, QStringLiteral("provincias"),
        { QStringLiteral("Buenos Aires"), QStringLiteral("Ciudad Autónoma de Buenos Aires"),
            QStringLiteral("Catamarca"), QStringLiteral("Chaco"), QStringLiteral("Chubut"), QStringLiteral("Córdoba"),
            QStringLiteral("Corrientes"), QStringLiteral("Entre Ríos"), QStringLiteral("Formosa"),
            QStringLiteral("Jujuy"), QStringLiteral("La Pampa"), QStringLiteral("La Rioja"), QStringLiteral("Mendoza"),
            QStringLiteral("Misiones"), QStringLiteral("Neuquén"), QStringLiteral("Río Negro"), QStringLiteral("Salta"),
            QStringLiteral("San Juan"), QStringLiteral("San Luis"), QStringLiteral("Santa Cruz"),
            QStringLiteral("Santa Fe"), QStringLiteral("Santiago del Estero"), QStringLiteral("Tierra del Fuego"),
            QStringLiteral("Tucumán") });
    // Ids 1 to 7, so Consumidor Final is 5.
    insertLookup(c, QStringLiteral("iva"),
        { QStringLiteral("IVA Responsable Inscripto"), QStringLiteral("IVA Responsable no Inscripto"),
            QStringLiteral("IVA no Responsable"), QStringLiteral("IVA Sujeto Exento"),
            QStringLiteral("Consumidor Final"), QStringLiteral("Responsable Monotributo"),
            QStringLiteral("Sujeto no Categorizado") });
}

} // namespace vf::schema

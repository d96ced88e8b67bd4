/*
 * Sets up the surroundings that main window tests run in: a temporary database, a scratch data
 * folder whose "conexion.txt" points to it, and scripted services. MwEnv builds its tables by hand
 * on a connection that stays open, while CurrentDbEnv takes a ready schema and closes its
 * connection. The session and the shared settings outlive a single test, so both constructors
 * reset them before filling anything in, and both destructors reset the session again. A test
 * makes one environment, adds its users, and then signs in.
 */
#pragma once

#include "main_window/ui/LoginDialog.h"

#include "core/db/Connection.h"
#include "core/services/Session.h"
#include "core/startup/ProgramFiles.h"
#include "core/startup/ScreenRegistry.h"
#include "core/startup/SharedSettings.h"
#include "core/startup/Wiring.h"
#include "support/SchemaFixture.h"
#include "support/ScriptedServices.h"
#include "support/TempDb.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vf::test {

// The tables the start-up, the ribbon and the home panels read, in their column order.
inline void createMainWindowTables(db::Connection& c)
{
    // The accented column name is quoted here, so statements that name it must spell it with the
    // same accent.
    c.executeScript(QStringLiteral(R"(
CREATE TABLE usuario (tipo INTEGER, apellido TEXT, nombre TEXT, dni REAL, calle TEXT, tel TEXT,
  clave TEXT, nick TEXT, operario INTEGER DEFAULT 0, defa INTEGER DEFAULT 0,
  id INTEGER PRIMARY KEY AUTOINCREMENT);
CREATE TABLE Tipo_De_Usuario (Id_Tipo_Usuario INTEGER, nombre_tipo TEXT);
CREATE TABLE DetallePerfil (Id_Tipo_Usuario INTEGER, id_Detalle_menu INTEGER, id_sub INTEGER DEFAULT 0);
CREATE TABLE configuraciones (c0 INTEGER, c1 INTEGER);
CREATE TABLE version (version TEXT);
CREATE TABLE menue (id_menu INTEGER, "Descripción_Menue" TEXT, clave TEXT);
CREATE TABLE detalle_menue (menue INTEGER, clave INTEGER, Nombre TEXT, Texto TEXT, ID_ico INTEGER,
  submenu INTEGER, ClaveTex TEXT, Valor INTEGER);
CREATE TABLE submenu (menue INTEGER, clave INTEGER, nombre TEXT, Texto TEXT, ID_ico INTEGER,
  id_submenu INTEGER, ClaveTex TEXT, Valor INTEGER);
CREATE TABLE reportes (id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT, Icono INTEGER, hijo INTEGER);
CREATE TABLE lectura_viajes (id INTEGER PRIMARY KEY AUTOINCREMENT, Fecha REAL, kg_tot_pres REAL);
CREATE TABLE lectura_carga (id_mod INTEGER PRIMARY KEY AUTOINCREMENT, id_viaje INTEGER, id_alim INTEGER,
  Operario INTEGER, Kg_Sug REAL, Kg_Real REAL);
CREATE TABLE lectura_descarga (id_mod INTEGER PRIMARY KEY AUTOINCREMENT, id_viaje INTEGER, Operario INTEGER,
  Kg_Sug REAL, Kg_Real REAL);
CREATE TABLE alimentos (id INTEGER PRIMARY KEY AUTOINCREMENT, descripcion TEXT, rigurosidad REAL);
CREATE TABLE rodeos (id TEXT, id_cat INTEGER, Descripcion TEXT, Cabezas REAL);
CREATE TABLE detalle_rodeos (id_hac TEXT, id_cat INTEGER, N_tropa TEXT, Cabezas REAL);
CREATE TABLE Categorias_hacienda (id_cat INTEGER, nombre TEXT);
CREATE TABLE viajes (Id INTEGER PRIMARY KEY AUTOINCREMENT, Receta INTEGER, descripcion TEXT);
CREATE TABLE viajes_descarga (id_via INTEGER, id_corral TEXT);
CREATE TABLE lectura_comederos (id_cor TEXT, kgcab REAL, porc REAL);
CREATE TABLE sucesos (id INTEGER PRIMARY KEY AUTOINCREMENT, Fecha REAL, Descripcion TEXT);
)"));
}

// The columns have no declared type, so SQLite stores each value as it is given, without
// converting it.
inline void createMiEmpresa(db::Connection& c)
{
    QStringList cols;
    // Gives c0 to c39, joined below as "c0, c1, ..., c39".
    for (int i = 0; i < 40; ++i)
        cols << QStringLiteral("c%1").arg(i);
    c.executeNative(QStringLiteral("CREATE TABLE mi_empresa (%1)").arg(cols.join(QStringLiteral(", "))));
}

// A database, a data folder with "conexion.txt" naming it, scripted services and a
// fresh session.
struct MwEnv {
    // Passing false leaves mi_empresa out, for a test that needs a database without that table.
    MwEnv(bool withMiEmpresa = true)
    {
        // The members already exist when this body runs. The resets come before the data folder is
        // set, so that what is stored in the session below is not cleared again.
        resetSession();
        resetSharedSettings();
        createMainWindowTables(db.conn());
        if (withMiEmpresa)
            createMiEmpresa(db.conn());
        session().dataFolder = data.path();
        // The file is flushed and closed when f goes out of scope at the end of the constructor,
        // so a test sees its whole text.
        QFile f(QDir(data.path()).filePath(QStringLiteral("conexion.txt")));
        f.open(QIODevice::WriteOnly);
        f.write((QStringLiteral("Conexion = ") + db.path() + QStringLiteral("\r\n")).toUtf8());
    }
    // This body runs before the members are destroyed, so the session is reset while the database
    // and the folder still exist.
    ~MwEnv() { resetSession(); }
    TempDb db;
    QTemporaryDir data;
    ScriptedServicesScope scripted;
};

// A user of profile `perfil` with a clear password.
inline void addUser(db::Connection& c, int perfil, const QString& nick, const QString& pw)
{
    // The insert names its columns and leaves out id, which SQLite then assigns by itself.
    test::insert(c, "usuario",
        { { "tipo", perfil }, { "apellido", QStringLiteral("Lopez") }, { "nombre", QStringLiteral("Ana") },
            { "dni", 1 }, { "clave", pw }, { "nick", nick }, { "operario", false }, { "defa", false } });
}
// Opens a connection of its own with the database's key, so it also works after CurrentDbEnv has
// closed the fixture's connection.
inline void addUser(const TempDb& db, int perfil, const QString& nick, const QString& pw)
{
    auto c = db::Connection::open(db.path(), db::OpenOptions { db.key });
    addUser(*c, perfil, nick, pw);
}

// Signs in through the start-up login; the session keeps the login's connection.
inline bool signInAs(const QString& key, const QString& nick, const QString& password)
{
    // Fills in the dialog's own boxes and accepts, so a test goes through the same checks as a
    // user; the result is false when the login refuses.
    mw::LoginDialog login(mw::LoginDialog::Mode::Startup, key);
    login.open();
    login.nickBox()->setEditText(nick);
    login.passwordBox()->setText(password);
    return login.aceptar();
}

// A current-schema database named by "conexion.txt" in a scratch data folder, closed so the
// program opens it itself.
struct CurrentDbEnv {
    CurrentDbEnv()
    {
        resetSession();
        resetSharedSettings();
        db = currentSchemaDb();
        session().dataFolder = data.path();
        // The path is written while the database object is still intact; the next line drops only
        // its connection, not the file.
        startup::writeConexion(session().dataFile(startup::kConexionFile), db->path());
        db->connection.reset(); // the program opens it itself
    }
    // The screen registry and the recorded subsystem calls are shared as well, so they are emptied
    // for the next test.
    ~CurrentDbEnv()
    {
        resetSession();
        screens().clear();
        subsystemCalls() = {};
    }
    std::unique_ptr<TempDb> db;
    QTemporaryDir data;
    ScriptedServicesScope scripted;
};

} // namespace vf::test

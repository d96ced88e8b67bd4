#pragma once

#include "core/services/Outcome.h"

#include <QString>
#include <QVariantList>

namespace vf {
struct SharedSettings;
namespace db {
class Connection;
}
} // namespace vf

// The settings dialog "Tablero de Control" (FrmTablero) without its widgets: what it shows, how
// its boxes read, and "Grabar".
namespace vf::admin {

// The dialog's boxes and switches, by control name.
struct Tablero {
    // "Datos de mi empresa"
    QString TxtDen, TxtDir, TxtTel, TxtMail;
    // "Control de Stock y Precios": days of stock left
    bool chfIFO = false, ChStk = false;
    QString TxtSinST, TxtSTMBajo, TxtSTBajo, TxtSTOK;
    // "Uso y control de la informacion"
    bool ChDiet = false, ChRec = false, ChHac = false, ChNorod = false, ChDes = false;
    // "Backup"
    bool ChBack = false, ChRep = false;
    QString txtdias, TxtRuta;
    // "Puntaje y Alarmas"
    bool ChPunt1 = false, ChPunt2 = false, ChOpe = false, CHAlaStk = false, ChSuc = false;
    QString TxtBien, TxtReg1, TxtReg2, TxtMal;
    // "Datos Remotos"
    QString TxtServ, TxtUs;
    // What was typed: the stored password never reaches the box, and an empty box keeps it.
    QString TxtPass;
    bool claveGuardada = false; // a password is stored
    bool OptOdbc = false; // else OptWeb
    bool ChDesc = false;
    QString TxtMin;
    bool ChDelpo = false;
    QString txtrutaAl, TxtNomAl, DT;
    bool OptDel = false; // else OptAl
    QString TxtDel1, txtDel2;

    bool operator==(const Tablero&) const = default;
};

// Filling the dialog: the shared settings (numbers with the decimal separator), and the folder
// of the `proximo_bk` row.
Tablero cargarTablero(db::Connection& c, const SharedSettings& s);

// The settings row as "Grabar" writes it, read from the boxes before anything is stored: the 40
// columns by position. Days of stock and scores are decimal numbers, the backup days (0 to
// 32767) and the minutes of the periodic download (from 1, when it is on) whole ones, all read
// by the typed-number parser; an empty box is 0. Column 22 is left invalid when the password box
// is empty and the user is not (the stored password stays). Refused with the message to show, and `campo` names the
// box, when a box does not read.
Result<QVariantList> leerTablero(const Tablero& t, QString* campo = nullptr);

// "Grabar": the settings row (inserted when the database has none) and `proximo_bk` in one
// transaction: changed backup days schedule the next backup today + days (Programar_Backup),
// otherwise only its folder changes (a missing row is created for today). Then the stored row is
// read back into `s` (copiarMiEmpresa). A refusal or a failure before the commit leaves the
// database and `s` as they were; a failure in the reading back leaves the stored row.
Outcome Grabar_Tablero(db::Connection& c, const Tablero& t, SharedSettings& s, QString* campo = nullptr);

// The hour box DT when it is left: the digits typed (":" and blanks left out) read by their
// number, the last two the minutes ("930" 09:30, "7" 00:07), or hours and minutes around a comma
// ("8,30"); written "HH:mm". An empty box stays empty. Hours past 23, minutes past 59 or any other
// text are not valid: the box then shows "00:00".
struct HoraTablero {
    QString texto;
    bool valida = true;
};
HoraTablero horaTablero(const QString& typed);
inline const QString kHoraInvalida = QStringLiteral("Ingrese una Hora Valida");
inline const QString kTituloHoraInvalida = QStringLiteral("Hora Invalida");

// Key rules of the boxes (the key code to keep, or 0 to drop it):
// the score boxes after Solo_Numeros: "." and "," become the decimal comma when it is the
// separator, "-" and "/" are dropped without a message;
int teclaPuntaje(int key, QChar separadorDecimal);
// the hour box: "." and "," become ","; digits, the blank, Backspace and Enter pass; nothing else.
int teclaHora(int key);

} // namespace vf::admin

/*
 * Carries the settings of one dialog between three places: the shared settings in memory, the text
 * and switches of a Tablero, and the first row of mi_empresa with its companion proximo_bk.
 * Loading only formats what the settings already hold and looks up the backup folder. Saving runs
 * the other way: leerTablero turns the boxes into a list of values whose index is the column's
 * position, and Grabar_Tablero writes that list, commits, and refreshes the shared settings from
 * the stored row. The order in which values are appended is therefore the contract with the table.
 * The hour and key helpers at the end work on their arguments alone.
 */
#include "admin/Tablero.h"

#include "admin/RealizarBackup.h"

#include "core/db/Connection.h"
#include "core/format/TypedNumber.h"
#include "core/format/VbFormat.h"
#include "core/services/Services.h"
#include "core/startup/SharedSettings.h"

#include <algorithm>
#include <limits>

namespace vf::admin {

namespace {

const QString kTitulo = QStringLiteral("Tablero de Control");
// These are zero-based positions shared by the list leerTablero builds and the columns of
// mi_empresa. Adding or moving a value ahead of position 14 or 22 shifts them, and Grabar_Tablero
// would then treat the wrong column as the days or the password.
constexpr int kColumnas = 40;
constexpr int kDiasBackup = 14;
constexpr int kClave = 22;

// A stored text is never null: an empty box stores the empty text.
QVariant texto(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QString numero(double v)
{
    return fmt::CStr(v);
}

// Keeps the first refusal while the boxes are read in sequence. Once rechazo is set, leer gives
// nothing without parsing, so leerTablero can fill its list with zeros to the end and look at
// rechazo a single time.
struct Lector {
    QString* campo;
    std::optional<Outcome> rechazo;

    // The box's number, or nothing after noting the refusal (the first one counts).
    std::optional<double> leer(const QString& box, const QString& caption, const QString& typed, fmt::NumberKind kind)
    {
        if (rechazo)
            return std::nullopt;
        // A blank box counts as 0 and not as an error; a caller that needs a higher minimum has to
        // test the result, as the minutes of the periodic download do.
        if (typed.trimmed().isEmpty())
            return 0.0;
        if (const std::optional<double> v = fmt::readTypedNumber(typed, kind))
            return v;
        rechazar(box,
            kind == fmt::NumberKind::Whole ? QStringLiteral("Ingrese un número entero en \"%1\".").arg(caption)
                                           : QStringLiteral("Ingrese un número válido en \"%1\".").arg(caption));
        return std::nullopt;
    }
    void rechazar(const QString& box, const QString& text)
    {
        // Leaving here keeps the box name and the message together: both belong to the first box
        // that failed.
        if (rechazo)
            return;
        if (campo)
            *campo = box;
        rechazo = Outcome::refused(text, MsgIcon::Exclamation, kTitulo);
    }
};

} // namespace

Tablero cargarTablero(db::Connection& c, const SharedSettings& s)
{
    Tablero t;
    t.TxtDen = s.Empresa_Denominacion.toString();
    t.TxtDir = s.Empresa_Direccion.toString();
    t.TxtTel = s.Empresa_Telefono;
    t.TxtMail = s.Empresa_Mail;
    t.TxtSinST = numero(s.Dias_Sin_Stock);
    t.TxtSTMBajo = numero(s.Dias_Stock_Muy_Bajo);
    t.TxtSTBajo = numero(s.Dias_Stock_Bajo);
    t.TxtSTOK = numero(s.Dias_Stock_Ok);
    t.txtdias = QString::number(s.Dias_Backup);
    t.TxtBien = numero(s.Puntaje_Bien);
    t.TxtReg1 = numero(s.Puntaje_Regular_1);
    t.TxtReg2 = numero(s.Puntaje_Regular_2);
    t.TxtMal = numero(s.Puntaje_Mal);
    t.TxtUs = s.Cliente_Nube;
    t.TxtServ = s.Servidor_Nube;
    // Only the fact that a password exists goes to the dialog, so TxtPass stays empty after
    // loading.
    t.claveGuardada = !s.Clave_Nube.isEmpty();
    // The comparison is exact: any other stored text selects the alternative, and the next save
    // writes it as "WEB". The import format below works alike with "delpro" and "alpro".
    t.OptOdbc = s.Modo_Nube == QLatin1String("ODBC");
    t.chfIFO = s.Usar_Fifo;
    t.ChStk = s.Alarma_Stock_Predeterminada;
    t.ChOpe = s.Mostrar_Puntaje_Operarios;
    t.CHAlaStk = s.Mostrar_Alarma_Stock;
    t.ChPunt1 = s.Puntaje_Por_Horarios;
    t.ChPunt2 = s.Puntaje_Por_Kilos;
    t.ChSuc = s.Mostrar_Alarma_Sucesos;
    t.ChDiet = s.Actualizar_Comederos_Dieta;
    t.ChRep = s.Sin_Reparacion;
    t.ChRec = s.Recalcular_Descargas;
    t.ChHac = s.Usar_Menu_Hacienda;
    t.ChNorod = s.Omitir_Rodeos_Excluidos;
    t.ChDes = s.Descargar_Al_Iniciar;
    t.ChDesc = s.Descarga_Periodica;
    // With the periodic download off the box shows "0" whatever the settings hold, in line with
    // the 0 that leerTablero stores in that case.
    t.TxtMin = s.Descarga_Periodica ? numero(s.Minutos_Descarga) : QStringLiteral("0");
    t.ChBack = s.Backup_Automatico;
    t.ChDelpo = s.Importar_Balanza;
    if (s.Importar_Balanza) {
        t.txtrutaAl = s.Ruta_Importacion;
        t.TxtNomAl = s.Nombre_Importacion;
        t.DT = s.Hora_Importacion;
    }
    t.OptDel = s.Formato_Importacion == QLatin1String("delpro");
    t.TxtDel1 = s.Delimitador_Campo;
    t.txtDel2 = s.Delimitador_Miles;
    // The folder is taken by position, the second column of the first row; with no row TxtRuta
    // stays empty.
    const db::Recordset bk = c.query(QStringLiteral("select * from proximo_bk"));
    if (!bk.isEmpty() && bk.fieldCount() > 1)
        t.TxtRuta = bk.at(0, 1).toString();
    return t;
}

Result<QVariantList> leerTablero(const Tablero& t, QString* campo)
{
    using fmt::NumberKind;
    Lector l { campo, std::nullopt };
    QVariantList v;
    v.reserve(kColumnas);
    v << texto(t.TxtDen) << texto(t.TxtDir) << texto(t.TxtTel) << texto(t.TxtMail);
    v << l.leer(QStringLiteral("TxtSinST"), QStringLiteral("Sin Stock:"), t.TxtSinST, NumberKind::Decimal).value_or(0);
    v << l.leer(QStringLiteral("TxtSTMBajo"), QStringLiteral("Stock Muy Bajo:"), t.TxtSTMBajo, NumberKind::Decimal)
             .value_or(0);
    v << l.leer(QStringLiteral("TxtSTBajo"), QStringLiteral("Stock Bajo:"), t.TxtSTBajo, NumberKind::Decimal)
             .value_or(0);
    v << l.leer(QStringLiteral("TxtSTOK"), QStringLiteral("Stock Ok:"), t.TxtSTOK, NumberKind::Decimal).value_or(0);
    v << t.chfIFO << t.ChStk << t.CHAlaStk << t.ChOpe << t.ChPunt1 << t.ChPunt2;
    // The column holds 16 bits: a larger number would wrap.
    const std::optional<double> dias
        = l.leer(QStringLiteral("txtdias"), QStringLiteral("Dias:"), t.txtdias, NumberKind::Whole);
    // When the text did not parse, dias is empty and its refusal is already noted, so the range
    // matters only for a number that was read: 32767 passes, 32768 is refused.
    if (dias && (*dias < 0 || *dias > std::numeric_limits<qint16>::max()))
        l.rechazar(QStringLiteral("txtdias"),
            QStringLiteral("Los días del backup (\"Dias:\") deben ser un número entero de 0 a 32767."));
    v << int(dias.value_or(0));
    v << t.ChSuc;
    v << l.leer(QStringLiteral("TxtBien"), QStringLiteral("Bien > ="), t.TxtBien, NumberKind::Decimal).value_or(0);
    v << l.leer(QStringLiteral("TxtReg1"), QStringLiteral("Regular > ="), t.TxtReg1, NumberKind::Decimal).value_or(0);
    v << l.leer(QStringLiteral("TxtReg2"), QStringLiteral("< ="), t.TxtReg2, NumberKind::Decimal).value_or(0);
    v << l.leer(QStringLiteral("TxtMal"), QStringLiteral("Mal < ="), t.TxtMal, NumberKind::Decimal).value_or(0);
    // An empty password box keeps the stored password, unless the account's user is emptied too.
    QVariant clave;
    if (!t.TxtPass.isEmpty())
        clave = t.TxtPass;
    else if (t.TxtUs.trimmed().isEmpty())
        clave = texto({});
    v << texto(t.TxtUs) << texto(t.TxtServ) << clave;
    v << (t.OptOdbc ? QStringLiteral("ODBC") : QStringLiteral("WEB"));
    double minutos = 0;
    // The minutes are read only while the download is on. Otherwise whatever text the box holds
    // cannot block the save, and 0 is stored.
    if (t.ChDesc) {
        const std::optional<double> m
            = l.leer(QStringLiteral("TxtMin"), QStringLiteral("Cada:"), t.TxtMin, NumberKind::Whole);
        // The main window's timer would download at every minute.
        if (m && *m < 1)
            l.rechazar(QStringLiteral("TxtMin"),
                QStringLiteral("Con \"Descargar viajes automaticamente\" tildado, \"Cada:\" debe ser un número entero "
                               "de minutos mayor que 0."));
        minutos = m.value_or(0);
    }
    v << t.ChDesc << minutos;
    v << t.ChDiet << t.ChBack << t.ChRep;
    v << t.ChDelpo;
    if (t.ChDelpo)
        v << texto(t.txtrutaAl) << texto(t.TxtNomAl) << texto(t.DT);
    else
        v << texto({}) << texto({}) << texto({});
    v << (t.OptDel ? QStringLiteral("delpro") : QStringLiteral("alpro"));
    v << texto(t.TxtDel1) << texto(t.txtDel2);
    v << t.ChRec << t.ChHac << (t.ChNorod ? 1 : 0) << (t.ChDes ? 1 : 0);
    // Tested after the last box because the zeros standing in for unread boxes must not get out:
    // on a refusal the whole list is dropped.
    if (l.rechazo)
        return *l.rechazo;
    return v;
}

Outcome Grabar_Tablero(db::Connection& c, const Tablero& t, SharedSettings& s, QString* campo)
{
    // All boxes are read before the transaction opens, so a refused box costs no database work.
    Result<QVariantList> leido = leerTablero(t, campo);
    if (!leido)
        return leido.outcome();
    const QVariantList& v = leido.value();
    try {
        db::Transaction tx(c);
        db::Recordset emp = c.openTable(QStringLiteral("mi_empresa"));
        const bool nueva = emp.isEmpty();
        bool diasCambian = true;
        if (nueva) {
            emp.addNew();
        } else {
            emp.moveFirst();
            const db::Value& guardados = emp[kDiasBackup];
            // Decides whether the next backup is rescheduled. With 7 days stored and 7 in the box
            // the planned date stays, so saving other settings does not push it back; with 10 in
            // the box it becomes today plus 10. A null column counts as a change, as does a new
            // row.
            diasCambian = guardados.isNull() || guardados.toInt() != v[kDiasBackup].toInt();
            emp.edit();
        }
        for (int i = 0; i < kColumnas; ++i) {
            if (i == kDiasBackup && !diasCambian)
                continue;
            // An invalid value means "keep the stored password": the column is skipped on an
            // existing row, while a new row has nothing to keep and gets the empty text.
            if (i == kClave && !v[i].isValid()) {
                if (nueva)
                    emp.set(i, texto({}));
                continue;
            }
            emp.set(i, v[i]);
        }
        emp.update();
        if (diasCambian) {
            // Runs before the commit, so the new days and the new schedule are stored together or
            // not at all.
            Programar_Backup(c, today().addDays(v[kDiasBackup].toInt()), t.TxtRuta);
        } else {
            db::Recordset bk = c.openTable(QStringLiteral("proximo_bk"));
            if (bk.isEmpty()) {
                bk.addNew();
                bk.set(0, today());
            } else {
                bk.moveFirst();
                bk.edit();
            }
            // Column 0, the date, is left alone on an existing row; only the folder is replaced.
            bk.set(1, texto(t.TxtRuta));
            bk.update();
        }
        tx.commit();
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    try {
        const db::Recordset emp = c.query(QStringLiteral("Select * from mi_empresa ;"));
        if (!emp.isEmpty()) {
            // All or nothing: a row that does not read leaves the settings as they were.
            SharedSettings leidos = s;
            copiarMiEmpresa(emp.row(0), leidos);
            s = leidos;
        }
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

// Colons carry no weight because they are removed first: "1:30" and "130" both give 01:30, and
// "12:5" is read as 125, which is 01:25.
HoraTablero horaTablero(const QString& typed)
{
    QString t = typed;
    t.remove(QLatin1Char(':'));
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return { QString(), true };
    auto digitos = [](const QString& s) {
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch.isDigit(); });
    };
    // The -1 marks a text that neither branch could read, so the range test below turns it down
    // together with hours or minutes that are too large.
    int horas = -1;
    int minutos = -1;
    if (const qsizetype coma = t.indexOf(QLatin1Char(',')); coma >= 0) {
        const QString h = t.left(coma);
        const QString m = t.mid(coma + 1);
        // After a comma exactly two digits are needed: ",30" gives 00:30, while "8,5" is not
        // valid.
        if ((h.isEmpty() || (digitos(h) && h.size() <= 2)) && digitos(m) && m.size() == 2) {
            horas = h.isEmpty() ? 0 : h.toInt();
            minutos = m.toInt();
        }
    } else if (digitos(t) && t.size() <= 4) {
        // One or two digits are minutes alone, so "45" is 00:45 and "75" fails the range test.
        minutos = t.right(2).toInt();
        horas = t.size() > 2 ? t.left(t.size() - 2).toInt() : 0;
    }
    if (horas < 0 || horas > 23 || minutos < 0 || minutos > 59)
        return { QStringLiteral("00:00"), false };
    return { QStringLiteral("%1:%2").arg(horas, 2, 10, QLatin1Char('0')).arg(minutos, 2, 10, QLatin1Char('0')), true };
}

// With a separator other than the comma, both "." and "," pass unchanged.
int teclaPuntaje(int key, QChar separadorDecimal)
{
    if (key == '.' || key == ',')
        return separadorDecimal == QLatin1Char(',') ? ',' : key;
    if (key == '-' || key == '/')
        return 0;
    return key;
}

// A typed ":" is dropped here, which leaves the comma as the separator that horaTablero splits on.
int teclaHora(int key)
{
    if (key == '.' || key == ',')
        return ',';
    if ((key >= '0' && key <= '9') || key == ' ' || key == 8 || key == 13)
        return key;
    return 0;
}

} // namespace vf::admin

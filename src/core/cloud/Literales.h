#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Values enter the cloud SQL text only through these builders: every text is a
// quoted literal, so no value can end its literal early; numbers are quoted in
// rows of values and bare where they are bound to a ?.
namespace vf::cloud {

// 'text' with every single quote and every backslash doubled; '' for an empty or null text.
QString Texto_Nube(const QString& texto);
// 'number' in plain decimal notation with "." and at most 15 significant digits,
// whatever the user's decimal separator.
QString Numero_Nube(double numero);
QString Numero_Nube(qint64 numero);
inline QString Numero_Nube(int numero)
{
    return Numero_Nube(qint64(numero));
}
// 'yyyy-MM-dd'; '' for an invalid date.
QString Fecha_Nube(const QDate& fecha);

// The number as Numero_Nube writes it, without the quotes.
QString Texto_Numero_Nube(double numero);

// A literal for any value: text through Texto_Nube; whole and decimal numbers
// through Numero_Nube; a date through Fecha_Nube; a date-time as
// 'yyyy-MM-dd HH:mm:ss' and a time as 'HH:mm:ss'; true and false as '1' and
// '0'; a null value as NULL; an invalid QVariant as DEFAULT (the column's default).
QString Literal_Nube(const QVariant& valor);

// A bound value as it enters the SQL text: whole and decimal numbers bare (made from
// the number, so they cannot end a literal), anything else as Literal_Nube.
QString Parametro_Nube(const QVariant& valor);

// The SQL text with each ? outside quotes, backquotes and comments replaced by
// the next value (Parametro_Nube). Throws CloudError when the counts differ.
QString Sustituir_Parametros(const QString& sql, const QVariantList& valores);

// A bare client number for conditions: the digits only, or an empty text when
// the text holds anything but the digits 0 to 9.
QString Numero_Cliente(const QString& cliente);

} // namespace vf::cloud

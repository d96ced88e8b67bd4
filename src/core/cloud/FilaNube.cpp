/*
 * Keeps one result row as an ordered list of columns, read by position or by name; the name
 * getters go through indice, whose -1 for a missing name then fails the range check of the
 * positional getters.
 */
#include "core/cloud/FilaNube.h"

namespace vf::cloud {

QVariant Fila_Nube::valor(qsizetype posicion) const
{
    if (posicion < 0 || posicion >= size())
        return {};
    return m_columnas[size_t(posicion)].valor;
}

QString Fila_Nube::texto(qsizetype posicion) const
{
    if (posicion < 0 || posicion >= size())
        return {};
    return m_columnas[size_t(posicion)].texto;
}

QString Fila_Nube::nombre(qsizetype posicion) const
{
    if (posicion < 0 || posicion >= size())
        return {};
    return m_columnas[size_t(posicion)].nombre;
}

// Linear search: of two columns with the same name the first wins, and the later one can be read
// by position only.
qsizetype Fila_Nube::indice(const QString& nombre) const
{
    for (size_t i = 0; i < m_columnas.size(); ++i)
        if (m_columnas[i].nombre == nombre)
            return qsizetype(i);
    return -1;
}

QVariant Fila_Nube::valor(const QString& nombre) const
{
    return valor(indice(nombre));
}

QString Fila_Nube::texto(const QString& nombre) const
{
    return texto(indice(nombre));
}

// A position out of range yields an invalid QVariant, which does not count as null here.
bool Fila_Nube::esNulo(qsizetype posicion) const
{
    const QVariant v = valor(posicion);
    return v.isValid() && v.isNull();
}

void Fila_Nube::agregar(QString nombre, QVariant valor, QString texto)
{
    m_columnas.push_back({ std::move(nombre), std::move(valor), std::move(texto) });
}

} // namespace vf::cloud

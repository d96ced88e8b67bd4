#pragma once

#include "core/services/Progress.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vf::db {
class Connection;
}

// The recipe tree of the recipe screen: every recipe with its lines, concentrates expanded
// into their components, and today's cost of one head's daily ration.
namespace vf::recipes {

// A line of a recipe (or of a version), or a component of a concentrate.
struct LineaArbol {
    qint64 id = 0; // the feed
    QString descripcion; // "No Existe" when the feed is gone
    double cantidad = 0; // a line's dry-matter kilos; a component's proportion
    std::optional<double> kgTc; // kilos as fed, two decimals (components: 0); none when they cannot be computed
    double ms = 0; // the feed's dry matter, two decimals
    std::optional<double> costo; // two decimals; none when the kilos are unknown
    bool concentrado = false;
    std::vector<LineaArbol> componentes; // of a concentrate
};

struct RecetaArbol {
    qint64 id = 0;
    QString descripcion;
    QDate fecha;
    bool calculaKgtc = false; // `ms`: "SI" / "NO"
    double nominal = 0;
    double precio = 0; // sum of its lines' costs
    std::vector<LineaArbol> lineas;
};

// Insertar_Alim's walk over one load: the feeds, current prices and concentrate lines are read
// once. A concentrate is priced per kilo as its components' costs, each its share of a kilo
// (proportion / 100) at its price plus 7 %; a component that is itself a concentrate is priced
// the same way one level deeper. A concentrate already on the path is not expanded again.
class ArbolRecetas {
public:
    explicit ArbolRecetas(db::Connection& c);

    // One line of a recipe: dry-matter kilos, its stored kilos as fed and the recipe's
    // "Calcula KGTC" flag (kilos as fed = dry matter / the feed's dry matter). A feed that is
    // gone shows `guardada` (a version's copy of its name), else "No Existe".
    LineaArbol Insertar_Alim(qint64 idAlim, double cantidad, double ctc, bool recalcula, const QString& receta,
        const QString& guardada = {});

    // What the walk could not compute, each told once.
    const QStringList& avisos() const { return m_avisos; }

private:
    struct Alimento {
        QString descripcion;
        double ms = 0;
        bool concentrado = false;
    };
    struct Componente {
        qint64 id = 0;
        double prop = 0;
    };
    LineaArbol componente(qint64 idAlim, double prop, std::vector<qint64>& camino);
    void expandir(LineaArbol& l, std::vector<qint64>& camino);
    const Alimento* alimento(qint64 id) const;
    void avisar(const QString& texto);

    QHash<qint64, Alimento> m_alimentos;
    QHash<qint64, double> m_precios;
    QHash<qint64, std::vector<Componente>> m_componentes;
    QStringList m_avisos;
};

struct ListaRecetas {
    std::vector<RecetaArbol> recetas; // by description
    QStringList avisos;
};

// Cargar_Recetas: every recipe with its lines, in memory (listing writes nothing). Progress:
// one step per recipe; the answer is not taken.
ListaRecetas Cargar_Recetas(db::Connection& c, const Progress& progress = {});

} // namespace vf::recipes

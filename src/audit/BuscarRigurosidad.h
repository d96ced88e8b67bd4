#pragma once

#include <QHash>

namespace vf::db {
class Connection;
}

namespace vf::audit {

// The rigour a load of the feed is graded with: its `rigurosidad`, or 10 when the feed is
// missing or has none.
double Buscar_Rigurosidad(db::Connection& c, qint64 alimento);

// Every feed's rigour, read once for a whole load of the audit.
class Rigurosidades {
public:
    explicit Rigurosidades(db::Connection& c);
    double de(qint64 alimento) const { return m_porAlimento.value(alimento, 10.0); }

private:
    QHash<qint64, double> m_porAlimento;
};

} // namespace vf::audit

#pragma once

class QObject;

namespace vf::db {
class Connection;
}

namespace vf::readings::ui {

// The unattended download at start (Descargar_Al_Iniciar): the review screen shown over the
// owner, without waiting but taking the program's input, downloads the new trips with no
// information or warning box, saves them when the download ran to its end, and closes.
void Descarga_Al_Iniciar(QObject* owner, db::Connection& c);

} // namespace vf::readings::ui

#include "core/services/Services.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vf::programTitle());
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QMessageBox::information(nullptr, vf::programTitle(), QStringLiteral("Velmor FeedLot"));
    return 0;
}

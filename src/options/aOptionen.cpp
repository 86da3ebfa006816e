#include "options/aOptionen.h"

#include <QLabel>
#include <QVBoxLayout>

aOptionen::aOptionen(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Optionen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kovra - Optionen und Login"), this));
}

aOptionen::~aOptionen() = default;

void aOptionen::SetStart() {}
void aOptionen::LayoutLoad(bool) {}
void aOptionen::LayoutSave() {}
void aOptionen::LoadingFile() {}
void aOptionen::LoadServerList() {}
void aOptionen::Compile() {}
void aOptionen::SaveOptions() {}
void aOptionen::SaveProxy() {}
void aOptionen::SaveSound() {}
void aOptionen::SaveShortTexts() {}
void aOptionen::RefreshPersonals() {}
void aOptionen::SaveAutokorrektur() {}
void aOptionen::SaveWordmatch() {}
void aOptionen::SaveReject() {}

// What the fuzz targets share: a scratch file the checker reads, and the sound month as written.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class ValidadorSped;

// Writes `dados` to this process's scratch file (in /dev/shm when there is one) and gives its name.
QString GravaRascunho(const uint8_t *dados, std::size_t tamanho, const char *sufixo = ".txt");
// The sound month of the checker's tests as a written file has it: Windows-1252, CR LF.
const QByteArray &MesSadio();
// Its file, written once.
const QString &ArquivoMesSadio();
// A check with the shipped rules loaded; the process ends when they cannot be.
ValidadorSped *ValidadorComRegras();

// The EFD ICMS/IPI generator: owns the ten block writers, carries the run settings, writes the blocks
// in file order into one file with the Block 9 counts, and empties the register trees after the run.
// The file is written into one temporary file of its own beside it and takes its final name only when
// complete; a lock beside the file keeps two runs from writing the same file at once.
#pragma once

#include "efdbloco_0.h"
#include "efdbloco_1.h"
#include "efdbloco_9.h"
#include "efdbloco_b.h"
#include "efdbloco_c.h"
#include "efdbloco_d.h"
#include "efdbloco_e.h"
#include "efdbloco_g.h"
#include "efdbloco_h.h"
#include "efdbloco_k.h"

#include <array>
#include <memory>

class QFile;
class QLockFile;

class TEfdLivrano
{
public:
    TEfdLivrano();
    ~TEfdLivrano();
    TEfdLivrano(const TEfdLivrano &) = delete;
    TEfdLivrano &operator=(const TEfdLivrano &) = delete;

    // Output file name and chunk size.
    TEfdTXTClass EfdTXT;

    TChecksBloco ChecksBloco_C;
    // Polled before each chunk is written: a cancelled run stops with EGeracaoCancelada and leaves no
    // temporary file.
    const std::atomic<bool> *Cancelamento = nullptr;
    TEventsBloco EventsBloco_0, EventsBloco_B, EventsBloco_C, EventsBloco_D, EventsBloco_E;

    TBloco_0 Bloco_0;
    TBloco_B Bloco_B;
    TBloco_C Bloco_C;
    TBloco_D Bloco_D;
    TBloco_E Bloco_E;
    TBloco_G Bloco_G;
    TBloco_H Bloco_H;
    TBloco_K Bloco_K;
    TBloco_1 Bloco_1;
    TBloco_9 Bloco_9;

    QString Arquivo() const { return m_arquivo; }
    // A value with a directory part also sets Path.
    void setArquivo(const QString &value);
    QString Path() const { return m_path; }
    void setPath(const QString &value);
    // Full path of the file being generated.
    QString nomeArquivoFinal() const { return m_path + m_arquivo; }

    bool Inicializado() const { return m_inicializado; }

    const TErrorEvent &OnError() const { return m_onError; }
    void setOnError(TErrorEvent value);

    QDate DT_INI() const { return m_dtIni; }
    void setDT_INI(QDate value);
    QDate DT_FIN() const { return m_dtFin; }
    void setDT_FIN(QDate value);

    QString Delimitador() const { return m_delimitador; }
    void setDelimitador(const QString &value);
    bool ReplaceDelimitador() const { return m_replaceDelimitador; }
    void setReplaceDelimitador(bool value);
    bool TrimString() const { return m_trimString; }
    void setTrimString(bool value);
    QString CurMascara() const { return m_curMascara; }
    void setCurMascara(const QString &value);
    int LinhasBuffer() const { return EfdTXT.LinhasBuffer(); }
    void setLinhasBuffer(int value) { EfdTXT.setLinhasBuffer(value); }
    QStringList Conteudo() const { return EfdTXT.Conteudo(); }

    void IniciaGeracao();
    void WriteBloco_0();
    void WriteBloco_B();
    void WriteBloco_C(bool FechaBloco = true);
    void WriteBloco_D();
    void WriteBloco_E();
    void WriteBloco_G();
    void WriteBloco_H();
    void WriteBloco_K();
    void WriteBloco_1();
    void WriteBloco_9();
    // Writes the whole file; the register trees are emptied afterwards, also when writing failed.
    void SaveFileTXT();
    // Empties the register trees without writing; a partly written file is removed and the file's lock
    // released.
    void CancelaGeracao();

    // Takes the lock of the output file (Path + Arquivo) for this run, if it does not hold it yet: another
    // run writing the same file refuses it with EArquivoEmUso. IniciaGeracao takes it too; a caller may
    // take it earlier, before its work, so that a refused run does no work in vain. The lock is released
    // when the file takes its name, or by CancelaGeracao. A lock left by a run that is no longer running is
    // taken over, and the temporary files such a run left are removed.
    void reservaArquivo();
    // Whether this run holds the lock of the output file.
    bool arquivoReservado() const { return bool(m_trava); }

    // The blocks in file order.
    const std::array<TEfdSPED *, 10> &blocos() const { return m_blocos; }

private:
    enum Bloco { B0, BB, BC, BD, BE, BG, BH, BK, B1, B9 };
    void writeBloco(int index);
    void concluiArquivo();
    void limpa();
    // The final name with `sufixo`, shortened before it where needed so that it fits in a folder.
    QString nomeVizinho(const QString &sufixo) const;
    void abreTemporario();
    void liberaArquivo();

    std::array<TEfdSPED *, 10> m_blocos;
    QString m_arquivo;
    QString m_path;
    bool m_inicializado = false;
    TErrorEvent m_onError;
    QDate m_dtIni;
    QDate m_dtFin;
    QString m_delimitador;
    bool m_replaceDelimitador = true;
    bool m_trimString = true;
    QString m_curMascara;
    // The lock of the output file and the file it names (the lock is for that file only).
    std::unique_ptr<QLockFile> m_trava;
    QString m_arquivoTravado;
    // The one temporary file a run writes, open from the start of the run until it takes its final name.
    std::unique_ptr<QFile> m_saida;
};

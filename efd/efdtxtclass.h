// Bottom layer of the writer: renders single field values as delimited text, stores register lines
// and appends them to the output file (Windows-1252, CR LF) in chunks.
#pragma once

#include "efd/base/amount.h"
#include "efd/base/quantidade.h"
#include "efderros.h"
#include "fieldfill.h"

#include <QDate>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <initializer_list>

using TErrorEvent = std::function<void(const QString &MsnError)>;

class TEfdTXTClass
{
public:
    TEfdTXTClass() = default;
    virtual ~TEfdTXTClass() = default;
    TEfdTXTClass(const TEfdTXTClass &) = delete;
    TEfdTXTClass &operator=(const TEfdTXTClass &) = delete;

    int LinhasBuffer() const { return m_linhasBuffer; }
    void setLinhasBuffer(int value) { m_linhasBuffer = value > 0 ? value : 0; }

    QString NomeArquivo;
    // The name the messages give for the file, when NomeArquivo is a temporary one.
    QString NomeExibido;
    // When set, the file the chunks go to, open for writing and held by its owner (the generator's one
    // temporary file); NomeArquivo then only names it. Otherwise each chunk opens NomeArquivo to append.
    QFileDevice *Saida = nullptr;
    // Polled before each chunk is written: when it holds true, writing stops with EGeracaoCancelada.
    const std::atomic<bool> *Cancelamento = nullptr;
    TErrorEvent OnError;
    QString Delimitador;
    bool TrimString = false;
    QString CurMascara;
    bool ReplaceDelimitador = false;

    // The pending lines, not yet written to the file.
    QStringList Conteudo() const;
    int pendingLineCount() const { return m_pendingLines; }
    void clearConteudo();

    int Add(const QString &AString, bool AddDelimiter = true);
    void WriteBuffer();
    void SaveToFile() { WriteBuffer(); }
    void LoadFromFile();
    void Reset();

    void Check(bool Condicao, const QString &Msg);
    // "%s" placeholders of `Msg` take the arguments in order.
    void Check(bool Condicao, const QString &Msg, std::initializer_list<QString> Fmt);

    QString LFill(const QString &Value, int Size = 0, bool Nulo = false, QChar Caracter = u'0') const;
    QString LFill(Amount Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString &Mascara = {}) const;
    QString LFill(double Value, int Size, int Decimal = 2, bool Nulo = false, QChar Caracter = u'0',
                  const QString &Mascara = {}) const;
    QString LFill(qint64 Value, int Size, bool Nulo = false, QChar Caracter = u'0') const;
    QString LFill(int Value, int Size, bool Nulo = false, QChar Caracter = u'0') const
    {
        return LFill(qint64(Value), Size, Nulo, Caracter);
    }
    QString LFill(QDate Value, const QString &Mask = QStringLiteral("ddmmyyyy"), bool Nulo = true) const;
    QString DFill(double Value, int Decimal = 2, bool Nulo = false) const;
    // A quantity, exactly.
    QString DFill(Quantidade Value, int Decimal = 6, bool Nulo = false) const;
    QString VDFill(const QVariant &Value, int Decimal = 2) const;
    QString VLFill(const QVariant &Value, int Size, int Decimal = 2, QChar Caracter = u'0',
                   const QString &Mascara = {}) const;
    QString RFill(const QString &Value, int Size = 0, QChar Caracter = u' ') const;

protected:
    // Appends bytes to the file (the pending lines or a spool of lines rendered ahead).
    void appendBytes(QByteArrayView bytes);
    efd::fill::Options fillOptions() const { return {Delimitador, TrimString, ReplaceDelimitador}; }
    // Pending lines as file bytes, each ending in CR LF.
    QByteArray m_pending;
    int m_pendingLines = 0;
    // Called after a line has been appended to m_pending: writes the chunk when it is full.
    void lineAdded()
    {
        ++m_pendingLines;
        if (m_linhasBuffer > 0 && m_pendingLines >= m_linhasBuffer)
            WriteBuffer();
    }

private:
    int m_linhasBuffer = 0;
};

// A text as the file carries it (the generator's settings: "|" removed, line breaks and other control
// characters as blanks, blanks trimmed), for comparing what will be written.
QString efdTextoEscrito(QStringView valor, QStringView delimitador = u"|");

// Whether a variant holds nothing to write (null, invalid or empty text).
bool efdVariantIsEmpty(const QVariant &value);
// The number a variant holds, or nothing when it holds no number.
std::optional<Amount> efdVariantAmount(const QVariant &value);

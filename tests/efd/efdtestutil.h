// Test helpers for written EFD files: a generator writing into a temporary folder, the file's lines,
// and a check that the file's X990, 9900 and 9999 counts agree with its own lines.
#pragma once

#include "efd/base/cp1252.h"
#include "efd/efdlivrano.h"
#include "tests/qstringprint.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace efdtest {

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines = efd::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline QString codeOf(const QString &line)
{
    return line.mid(1, 4);
}

// Every disagreement between the file's own lines and its X990, 9900 and 9999 counts.
inline QStringList countErrors(const QStringList &lines)
{
    QStringList errors;
    QMap<QString, int> perCode;
    QMap<QChar, int> perBlock;
    for (const QString &l : lines) {
        if (!l.startsWith(u'|') || !l.endsWith(u'|'))
            errors << QStringLiteral("badly delimited line: ") + l;
        ++perCode[codeOf(l)];
        ++perBlock[codeOf(l).at(0)];
    }
    QMap<QString, int> declared;
    for (const QString &l : lines) {
        const QStringList f = l.split(u'|');
        const QString code = codeOf(l);
        if (code.endsWith(QStringLiteral("990")) && f.size() == 4 && f[2].toInt() != perBlock[code.at(0)])
            errors << QStringLiteral("%1 says %2, the block has %3 lines").arg(code, f[2]).arg(perBlock[code.at(0)]);
        if (code == u"9900")
            declared[f[2]] = f[3].toInt();
        if (code == u"9999" && f[2].toInt() != lines.size())
            errors << QStringLiteral("9999 says %1, the file has %2 lines").arg(f[2]).arg(lines.size());
    }
    if (declared != perCode)
        errors << QStringLiteral("9900 entries differ from the file's registers");
    return errors;
}

// A generator that writes "efd.txt" into a temporary folder and collects its reports.
class GeneratorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sped.setOnError([this](const QString &m) { reports << m; });
        sped.setArquivo(dir.filePath(QStringLiteral("efd.txt")));
    }

    // Sets the period (the month of `year`/`month`) and the layout version in force for it.
    void periodo(int year, int month)
    {
        const QDate ini(year, month, 1);
        sped.setDT_INI(ini);
        sped.setDT_FIN(ini.addMonths(1).addDays(-1));
        sped.Bloco_0.Registro0000().COD_VER = versaoLeiauteDoPeriodo(sped.DT_FIN());
    }

    QString filePath() const { return dir.filePath(QStringLiteral("efd.txt")); }

    // Writes the file and returns its lines.
    QStringList gera()
    {
        sped.SaveFileTXT();
        bytes = readBytes(filePath());
        return linesOf(bytes);
    }

    static QStringList withCode(const QStringList &lines, const QString &code)
    {
        QStringList out;
        for (const QString &l : lines)
            if (codeOf(l) == code)
                out << l;
        return out;
    }

    QTemporaryDir dir;
    TEfdLivrano sped;
    QStringList reports;
    QByteArray bytes;
};

} // namespace efdtest

// Benchmark of the file writer, run on demand: fills Block 0 with participants and items (or Block C with
// a retailer's month of documents), times SaveFileTXT() and compares it with plain buffered writes of the
// same bytes (the floor) and with a renderer built on the public fill operations.
//
// Usage: livrano-bench-writer [--workload W] [--lines N] [--repeat R] [--phase P] [--dir D]
//   --workload block0 (default): N/3 participants and as many items with a conversion each;
//             documents: purchase invoices (C100, 10 C170, C190) and coupon printer days (C405 with
//             200 coupons of 5 C470 each), half the lines each, on a Block 0 of 1,000 participants and
//             items. Every document is written out as it completes; the phase "held" fills the same
//             registers with nothing written ahead (every register kept until the end) for comparison,
//             and "create" only creates, fills and frees the same registers, without the writer
//   --lines   approximate number of lines of the file (default 3000000; documents: 2404000, i.e.
//             1,000,000 C170 and 1,000,000 C470)
//   --repeat  runs of every phase; the best time is reported (default 3)
//   --phase   all (default: every phase, each in its own child process), fill, write,
//             floor-qfile, floor-ofstream, floor-one-open, naive (one phase, in this process)
//   --dir     folder of the files (default: a new temporary folder under /tmp, removed at the end)
//   --keep    leave the files in the folder (e.g. to look at the writer's file)
#include "demo/demoregistros.h"
#include "efd/efdlivrano.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChunkLines = 1000;
const QString kWriterFile = QStringLiteral("writer.txt");

enum class Workload { Block0, Documents };
Workload g_workload = Workload::Block0;
constexpr qint64 kLinesPerUnit = 2404;     // documents: 100 invoice trees and one coupon day
constexpr qint64 kDocumentsBlock0 = 1000;  // participants and items behind the documents

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of this process (user and system), steadier than the wall clock on a shared machine.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Wall and CPU time of one timed part.
struct Stopwatch
{
    Clock::time_point wall = Clock::now();
    double cpu = cpuSeconds();
    double wallSeconds() const { return secondsSince(wall); }
    double cpuSecondsSince() const { return cpuSeconds() - cpu; }
};

// Peak resident memory of this process so far (VmHWM), in KiB.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// The workload: Block 0 with N participants (0150) and N items (0200, each with one 0220).

// Number of participants (and of items) that gives about `lines` lines: 0150, 0200 and 0220 per
// index, plus some 60 fixed lines (header, the other blocks' opening and closing lines, Block 9).
qint64 registersFor(qint64 lines)
{
    return std::max<qint64>(1, (lines - 60) / 3);
}

// Documents: the number of units (100 invoice trees and one coupon day each) for about `lines` lines.
qint64 unitsFor(qint64 lines)
{
    return std::max<qint64>(1, lines / kLinesPerUnit);
}

// Registers that the fill creates, for the table.
qint64 filledRegisters(qint64 lines)
{
    if (g_workload == Workload::Block0)
        return 3 * registersFor(lines);
    return 3 * kDocumentsBlock0 + unitsFor(lines) * kLinesPerUnit;
}

void configure(TEfdLivrano &sped, const QString &dir, const QString &fileName)
{
    sped.setPath(dir);
    sped.setArquivo(fileName);
}

// The workload for about `lines` lines. `held`: nothing is written ahead while filling (the layout
// version is set only afterwards), as the writer did before documents were streamed.
void fillWorkload(TEfdLivrano &sped, qint64 lines, bool held = false)
{
    const QDate dtIni(2024, 3, 1);
    if (g_workload == Workload::Block0) {
        demo::preencheVarejo(sped, dtIni, registersFor(lines));
        return;
    }
    demo::preencheVarejo(sped, dtIni, kDocumentsBlock0);
    TEfdVersaoLeiauteLivrano &versao = sped.Bloco_0.Registro0000().COD_VER;
    const TEfdVersaoLeiauteLivrano doPeriodo = versao;
    if (held)
        versao = TEfdVersaoLeiauteLivrano(0);
    demo::preencheDocumentosVarejo(sped, dtIni, unitsFor(lines), kDocumentsBlock0);
    versao = doPeriodo;
}

// Documents without the writer: the same registers of each document created, filled and freed, as the
// extraction's own share of the time (the C100 and C405 trees of the workload, one at a time).
void createOnly(qint64 lines)
{
    for (qint64 u = 0; u < unitsFor(lines); ++u) {
        TEfdLivrano sped;   // a fresh generator per unit: registers are freed as the writer frees them
        demo::preencheDocumentosVarejo(sped, QDate(2024, 3, 1), 1, kDocumentsBlock0);
    }
}

// ---------------------------------------------------------------------------------------------------
// Measurements.

struct Measure
{
    bool ok = false;
    double fillSeconds = 0;   // filling the registers (write and naive phases)
    double fillCpu = 0;
    qint64 fillPeakKb = 0;    // VmHWM right after filling
    double seconds = 0;       // the timed part of the phase (wall clock)
    double cpu = 0;           // the timed part's CPU time
    qint64 lines = 0;
    qint64 bytes = 0;
    qint64 peakKb = 0;        // VmHWM right after the timed part
    bool identical = true;    // the phase's file equals the writer's byte for byte
    char error[240] = {};
};

struct FileChunks
{
    QByteArray bytes;
    std::vector<std::pair<qsizetype, qsizetype>> chunks;   // offset, size of each 1000-line chunk
    qint64 lines = 0;
};

FileChunks readChunks(const QString &path)
{
    FileChunks f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    f.bytes = file.readAll();
    const char *data = f.bytes.constData();
    const qsizetype size = f.bytes.size();
    qsizetype chunkStart = 0;
    int inChunk = 0;
    for (qsizetype pos = 0; pos < size;) {
        const void *nl = std::memchr(data + pos, '\n', std::size_t(size - pos));
        pos = nl ? static_cast<const char *>(nl) - data + 1 : size;
        ++f.lines;
        if (++inChunk == kChunkLines || pos == size) {
            f.chunks.emplace_back(chunkStart, pos - chunkStart);
            chunkStart = pos;
            inChunk = 0;
        }
    }
    return f;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

Measure phaseFill(qint64 lines)
{
    Measure m;
    TEfdLivrano sped;
    const Stopwatch watch;
    fillWorkload(sped, lines);
    m.fillSeconds = m.seconds = watch.wallSeconds();
    m.cpu = watch.cpuSecondsSince();
    m.fillPeakKb = m.peakKb = peakMemoryKb();
    m.lines = filledRegisters(lines);
    m.ok = true;
    return m;
}

Measure phaseCreate(qint64 lines)
{
    Measure m;
    const Stopwatch watch;
    createOnly(lines);
    m.fillSeconds = m.seconds = watch.wallSeconds();
    m.cpu = watch.cpuSecondsSince();
    m.fillPeakKb = m.peakKb = peakMemoryKb();
    m.lines = filledRegisters(lines);
    m.ok = true;
    return m;
}

// The generator set up for the writer's file and filled with the workload for `lines`; the filling's
// times and peak memory go into `m`.
void fillMeasured(TEfdLivrano &sped, qint64 lines, const QString &dir, Measure &m, bool held = false)
{
    configure(sped, dir, kWriterFile);
    const Stopwatch fillWatch;
    fillWorkload(sped, lines, held);
    m.fillSeconds = fillWatch.wallSeconds();
    m.fillCpu = fillWatch.cpuSecondsSince();
    m.fillPeakKb = peakMemoryKb();
}

Measure phaseWrite(qint64 lines, const QString &dir, bool held = false)
{
    Measure m;
    TEfdLivrano sped;
    fillMeasured(sped, lines, dir, m, held);
    const QString name = held ? QStringLiteral("held.txt") : kWriterFile;
    sped.setArquivo(name);

    const Stopwatch watch;
    sped.SaveFileTXT();
    m.seconds = watch.wallSeconds();
    m.cpu = watch.cpuSecondsSince();
    m.peakKb = peakMemoryKb();

    const QString path = QDir(dir).filePath(name);
    const FileChunks f = readChunks(path);
    m.lines = f.lines;
    m.bytes = f.bytes.size();
    if (held) {
        // The same registers held to the end give the same file, byte for byte.
        m.identical = sameBytes(path, QDir(dir).filePath(kWriterFile));
        QFile::remove(path);
    }
    m.ok = true;
    return m;
}

enum class FloorKind { QFilePerChunk, OfstreamPerChunk, OfstreamOneOpen };

Measure phaseFloor(const QString &dir, FloorKind kind)
{
    Measure m;
    const FileChunks f = readChunks(QDir(dir).filePath(kWriterFile));
    const QString path = QDir(dir).filePath(QStringLiteral("floor.txt"));
    const std::string stdPath = path.toStdString();
    QFile::remove(path);
    const char *data = f.bytes.constData();

    const Stopwatch watch;
    switch (kind) {
    case FloorKind::QFilePerChunk:
        for (const auto &[offset, size] : f.chunks) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(data + offset, size) != size || !file.flush())
                throw std::runtime_error("cannot write " + stdPath);
            file.close();
        }
        break;
    case FloorKind::OfstreamPerChunk:
        for (const auto &[offset, size] : f.chunks) {
            std::ofstream out(stdPath, std::ios::binary | std::ios::app);
            out.write(data + offset, size);
            out.close();
            if (!out)
                throw std::runtime_error("cannot write " + stdPath);
        }
        break;
    case FloorKind::OfstreamOneOpen: {
        std::ofstream out(stdPath, std::ios::binary | std::ios::trunc);
        for (const auto &[offset, size] : f.chunks)
            out.write(data + offset, size);
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + stdPath);
        break;
    }
    }
    m.seconds = watch.wallSeconds();
    m.cpu = watch.cpuSecondsSince();
    m.peakKb = peakMemoryKb();
    m.lines = f.lines;
    m.bytes = f.bytes.size();
    m.identical = QFileInfo(path).size() == m.bytes;
    QFile::remove(path);
    m.ok = true;
    return m;
}

// The lines of the writer's file that the naive renderer copies instead of rendering: those before
// the first 0150, between the participants and the items (0190), and after the items.
struct NaivePlan
{
    QStringList head, middle, tail;
};

NaivePlan naivePlan(const QString &writerFile)
{
    NaivePlan plan;
    const FileChunks f = readChunks(writerFile);
    QStringList *part = &plan.head;
    qsizetype start = 0;
    const QByteArray &b = f.bytes;
    while (start < b.size()) {
        qsizetype end = b.indexOf("\r\n", start);
        if (end < 0)
            end = b.size();
        const QByteArrayView line(b.constData() + start, end - start);
        start = end + 2;
        if (line.startsWith("|0150|")) {
            part = &plan.middle;
            continue;
        }
        if (line.startsWith("|0200|") || line.startsWith("|0220|")) {
            part = &plan.tail;
            continue;
        }
        part->append(efd::fromCp1252(line));
    }
    return plan;
}

// The same lines built with the public QString fill operations and stored with Add.
void renderNaive(TEfdTXTClass &t, const TBloco_0 &bloco, const NaivePlan &plan)
{
    const QString reg0150 = QStringLiteral("0150"), reg0200 = QStringLiteral("0200"), reg0220 = QStringLiteral("0220");
    const QString exterior = QStringLiteral("9999999");
    for (const QString &line : plan.head)
        t.Add(line, false);
    for (const auto &p : bloco.Registro0001().Registro0150) {
        const bool brasil = p->COD_PAIS == QLatin1StringView("01058") || p->COD_PAIS == QLatin1StringView("1058");
        t.Add(t.LFill(reg0150) + t.LFill(p->COD_PART) + t.LFill(p->NOME) + t.LFill(p->COD_PAIS) + t.LFill(p->CNPJ) +
              t.LFill(p->CPF) + t.LFill(p->IE) + (brasil ? t.LFill(qint64(p->COD_MUN), 7) : t.LFill(exterior)) +
              t.LFill(p->SUFRAMA) + t.LFill(p->ENDERECO) + t.LFill(p->NUM) + t.LFill(p->COMPL) + t.LFill(p->BAIRRO));
    }
    for (const QString &line : plan.middle)
        t.Add(line, false);
    for (const auto &item : bloco.Registro0001().Registro0200) {
        t.Add(t.LFill(reg0200) + t.LFill(item->COD_ITEM) + t.LFill(item->DESCR_ITEM) + t.LFill(item->COD_BARRA) +
              t.LFill(item->COD_ANT_ITEM) + t.LFill(item->UNID_INV) + t.LFill(QString::fromLatin1(efdCode(item->TIPO_ITEM))) +
              t.LFill(item->COD_NCM) + t.LFill(item->EX_IPI) + t.LFill(item->COD_GEN) + t.LFill(item->COD_LST) +
              t.VLFill(item->ALIQ_ICMS, 0, 2) + t.LFill(item->CEST));
        for (const auto &conv : item->Registro0220)
            t.Add(t.LFill(reg0220) + t.LFill(conv->UNID_CONV) + t.DFill(conv->FAT_CONV, 6) + t.LFill(conv->COD_BARRA));
    }
    for (const QString &line : plan.tail)
        t.Add(line, false);
    t.WriteBuffer();
}

Measure phaseNaive(qint64 lines, const QString &dir)
{
    Measure m;
    const QString writerFile = QDir(dir).filePath(kWriterFile);
    const NaivePlan plan = naivePlan(writerFile);
    TEfdLivrano sped;
    fillMeasured(sped, lines, dir, m);

    TEfdTXTClass t;
    t.NomeArquivo = QDir(dir).filePath(QStringLiteral("naive.txt"));
    t.Delimitador = sped.Delimitador();
    t.TrimString = sped.TrimString();
    t.ReplaceDelimitador = sped.ReplaceDelimitador();
    t.CurMascara = sped.CurMascara();
    t.setLinhasBuffer(kChunkLines);
    t.Reset();

    const Stopwatch watch;
    renderNaive(t, sped.Bloco_0, plan);
    m.seconds = watch.wallSeconds();
    m.cpu = watch.cpuSecondsSince();
    m.peakKb = peakMemoryKb();

    m.identical = sameBytes(t.NomeArquivo, writerFile);
    m.bytes = QFileInfo(t.NomeArquivo).size();
    m.lines = readChunks(t.NomeArquivo).lines;
    QFile::remove(t.NomeArquivo);
    m.ok = true;
    return m;
}

// ---------------------------------------------------------------------------------------------------
// Driver.

struct Phase
{
    const char *name;
    const char *label;
};

const std::array<Phase, 6> kPhases = {{
    {"fill", "fill registers (not timed below)"},
    {"write", "writer SaveFileTXT()"},
    {"naive", "naive LFill/DFill + Add"},
    {"floor-qfile", "floor QFile open/append/close per chunk"},
    {"floor-ofstream", "floor ofstream open/append/close per chunk"},
    {"floor-one-open", "floor ofstream one open"},
}};

Measure runPhase(const std::string &phase, qint64 lines, const QString &dir)
{
    const bool needsWriterFile = phase == "naive" || phase.starts_with("floor");
    if (needsWriterFile && !QFile::exists(QDir(dir).filePath(kWriterFile)))
        phaseWrite(lines, dir);
    if (phase == "fill")
        return phaseFill(lines);
    if (phase == "write")
        return phaseWrite(lines, dir);
    if (phase == "held" && g_workload == Workload::Documents) {
        if (!QFile::exists(QDir(dir).filePath(kWriterFile)))
            phaseWrite(lines, dir);
        return phaseWrite(lines, dir, true);
    }
    if (phase == "create" && g_workload == Workload::Documents)
        return phaseCreate(lines);
    if (phase == "naive" && g_workload == Workload::Documents)
        throw std::runtime_error("the naive renderer covers Block 0 only");
    if (phase == "naive")
        return phaseNaive(lines, dir);
    if (phase == "floor-qfile")
        return phaseFloor(dir, FloorKind::QFilePerChunk);
    if (phase == "floor-ofstream")
        return phaseFloor(dir, FloorKind::OfstreamPerChunk);
    if (phase == "floor-one-open")
        return phaseFloor(dir, FloorKind::OfstreamOneOpen);
    throw std::runtime_error("unknown phase " + phase);
}

Measure runGuarded(const std::string &phase, qint64 lines, const QString &dir)
{
    try {
        return runPhase(phase, lines, dir);
    } catch (const std::exception &e) {
        Measure m;
        std::snprintf(m.error, sizeof m.error, "%s", e.what());
        return m;
    }
}

// Runs one phase in a child process, so that its peak memory is its own.
Measure runInChild(const std::string &phase, qint64 lines, const QString &dir)
{
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(fds[0]);
        const Measure m = runGuarded(phase, lines, dir);
        const ssize_t written = write(fds[1], &m, sizeof m);
        _exit(written == ssize_t(sizeof m) ? 0 : 1);
    }
    close(fds[1]);
    Measure m;
    std::size_t got = 0;
    while (got < sizeof m) {
        const ssize_t n = read(fds[0], reinterpret_cast<char *>(&m) + got, sizeof m - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof m) {
        Measure failed;
        std::snprintf(failed.error, sizeof failed.error, "the child process of phase %s died", phase.c_str());
        return failed;
    }
    return m;
}

struct Summary
{
    Measure best;          // the run with the shortest wall time
    double worst = 0;      // the longest wall time
    double cpu = 0;        // the shortest CPU time
    int runs = 0;
};

// `withFill`: runs compared by their fill and timed part together (the documents, written out while
// they are filled).
void add(Summary &s, const Measure &m, bool withFill = false)
{
    if (!m.ok)
        return;
    const bool identical = s.best.identical && m.identical;
    const auto total = [withFill](const Measure &x) { return x.seconds + (withFill ? x.fillSeconds : 0); };
    if (s.runs == 0 || total(m) < total(s.best))
        s.best = m;
    s.best.identical = identical;
    s.worst = std::max(s.worst, m.seconds);
    s.cpu = s.runs == 0 ? m.cpu : std::min(s.cpu, m.cpu);
    ++s.runs;
}

QString withThousands(qint64 v)
{
    QString digitsText = QString::number(v);
    for (qsizetype i = digitsText.size() - 3; i > (v < 0 ? 1 : 0); i -= 3)
        digitsText.insert(i, u',');
    return digitsText;
}

QString ratio(double a, double b)
{
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

void printTable(const std::vector<Summary> &results, qint64 lines, int repeat, const QString &dir)
{
    const Summary &fill = results[0];
    const Summary &write = results[1];
    const Summary &naive = results[2];
    const Summary &floor = results[3];
    const Summary &oneOpen = results[5];
    std::printf("\nWriter benchmark: %s lines, %s bytes, chunks of %d lines, best of %d runs, folder %s\n",
                qPrintable(withThousands(write.best.lines)), qPrintable(withThousands(write.best.bytes)), kChunkLines, repeat,
                qPrintable(dir));
    std::printf("(requested about %s lines: %s participants and as many items; wall = elapsed time, cpu = the process's CPU time)\n\n",
                qPrintable(withThousands(lines)), qPrintable(withThousands(registersFor(lines))));
    std::printf("%-42s %8s %8s %8s %11s %7s %8s %8s %8s %8s\n", "phase", "wall s", "worst s", "cpu s", "lines/s", "MB/s",
                "x floor", "cpu x fl", "x 1-open", "peak MiB");
    for (std::size_t i = 0; i < kPhases.size(); ++i) {
        const Summary &s = results[i];
        if (s.runs == 0) {
            std::printf("%-42s   failed: %s\n", kPhases[i].label, s.best.error);
            continue;
        }
        const double secs = s.best.seconds;
        const bool compared = i != 0 && floor.runs && oneOpen.runs;
        std::printf("%-42s %8.3f %8.3f %8.3f %11s %7s %8s %8s %8s %8.1f%s\n", kPhases[i].label, secs, s.worst, s.cpu,
                    qPrintable(withThousands(qint64(double(s.best.lines) / secs))),
                    i != 0 ? qPrintable(QString::number(double(s.best.bytes) / 1e6 / secs, 'f', 1)) : "-",
                    compared ? qPrintable(ratio(secs, floor.best.seconds)) : "-",
                    compared ? qPrintable(ratio(s.cpu, floor.cpu)) : "-",
                    compared ? qPrintable(ratio(secs, oneOpen.best.seconds)) : "-",
                    double(s.best.peakKb) / 1024.0, s.best.identical ? "" : "  OUTPUT DIFFERS");
    }
    if (!write.runs || !floor.runs || !oneOpen.runs)
        return;
    std::printf("\nwriter / floor (QFile per chunk): %sx wall, %sx cpu;  writer / floor (one open): %sx wall\n",
                qPrintable(ratio(write.best.seconds, floor.best.seconds)), qPrintable(ratio(write.cpu, floor.cpu)),
                qPrintable(ratio(write.best.seconds, oneOpen.best.seconds)));
    if (naive.runs)
        std::printf("naive  / floor (QFile per chunk): %sx wall, %sx cpu;  naive / writer: %sx wall, %sx cpu (output %s)\n",
                    qPrintable(ratio(naive.best.seconds, floor.best.seconds)), qPrintable(ratio(naive.cpu, floor.cpu)),
                    qPrintable(ratio(naive.best.seconds, write.best.seconds)), qPrintable(ratio(naive.cpu, write.cpu)),
                    naive.best.identical ? "byte-identical to the writer's" : "DIFFERS from the writer's");
    std::printf("writer peak memory: %.1f MiB after filling the registers, %.1f MiB after SaveFileTXT()\n",
                double(write.best.fillPeakKb) / 1024.0, double(write.best.peakKb) / 1024.0);
    std::printf("(filling is not part of any timing above: %.3f s wall, %.3f s cpu at best; the floors' peaks include the file held in memory)\n",
                fill.best.seconds, fill.cpu);
}

// The documents workload: "write" fills with every document written out as it completes and then
// writes the file; the writer's share is that total less the time to create and fill the same registers
// without it ("create").
const std::array<Phase, 5> kDocPhases = {{
    {"write", "documents written out as they complete"},
    {"held", "every register held to the end"},
    {"create", "create, fill and free only (no writer)"},
    {"floor-qfile", "floor QFile open/append/close per chunk"},
    {"floor-one-open", "floor ofstream one open"},
}};

void printDocumentsTable(const std::vector<Summary> &r, qint64 lines, int repeat, const QString &dir)
{
    const Summary &stream = r[0], &held = r[1], &create = r[2], &floor = r[3], &oneOpen = r[4];
    std::printf("\nWriter benchmark, documents: %s lines, %s bytes (%s units of 100 invoice trees and a coupon day), best of %d runs, folder %s\n\n",
                qPrintable(withThousands(stream.best.lines)), qPrintable(withThousands(stream.best.bytes)),
                qPrintable(withThousands(unitsFor(lines))), repeat, qPrintable(dir));
    std::printf("%-42s %8s %8s %8s %8s %9s %9s\n", "phase", "fill s", "write s", "total s", "cpu s", "peak MiB", "B/line");
    auto row = [&](const Phase &p, const Summary &s, bool withFill) {
        if (s.runs == 0) {
            std::printf("%-42s   failed: %s\n", p.label, s.best.error);
            return;
        }
        const double total = (withFill ? s.best.fillSeconds : 0) + s.best.seconds;
        const double cpu = (withFill ? s.best.fillCpu : 0) + s.cpu;
        std::printf("%-42s %8s %8.3f %8.3f %8.3f %9.1f %9.0f%s\n", p.label,
                    withFill ? qPrintable(QString::number(s.best.fillSeconds, 'f', 3)) : "-", s.best.seconds, total, cpu,
                    double(s.best.peakKb) / 1024.0, stream.best.lines ? double(s.best.peakKb) * 1024.0 / double(stream.best.lines) : 0.0,
                    s.best.identical ? "" : "  OUTPUT DIFFERS");
    };
    row(kDocPhases[0], stream, true);
    row(kDocPhases[1], held, true);
    row(kDocPhases[2], create, false);
    row(kDocPhases[3], floor, false);
    row(kDocPhases[4], oneOpen, false);
    if (!stream.runs || !create.runs || !floor.runs || !oneOpen.runs)
        return;
    const double writer = stream.best.fillSeconds + stream.best.seconds - create.best.seconds;
    const double writerCpu = stream.best.fillCpu + stream.cpu - create.cpu;
    std::printf("\nwriter's share (written out as they complete, less create): %.3f s wall, %.3f s cpu\n", writer, writerCpu);
    std::printf("writer / floor (QFile per chunk): %sx wall, %sx cpu;  writer / floor (one open): %sx wall\n",
                qPrintable(ratio(writer, floor.best.seconds)), qPrintable(ratio(writerCpu, floor.cpu)),
                qPrintable(ratio(writer, oneOpen.best.seconds)));
    if (held.runs) {
        const double heldWriter = held.best.fillSeconds + held.best.seconds - create.best.seconds;
        std::printf("held to the end: writer's share %.3f s wall (%sx floor), peak %.1f MiB (%sx the streamed peak), file %s\n",
                    heldWriter, qPrintable(ratio(heldWriter, floor.best.seconds)), double(held.best.peakKb) / 1024.0,
                    qPrintable(ratio(double(held.best.peakKb), double(stream.best.peakKb))),
                    held.best.identical ? "byte-identical" : "DIFFERS");
    }
    std::printf("peak memory per written line: %.0f bytes written out as they complete (the whole process), %.0f bytes held\n",
                double(stream.best.peakKb) * 1024.0 / double(stream.best.lines),
                held.runs ? double(held.best.peakKb) * 1024.0 / double(stream.best.lines) : 0.0);
}

int usage(const char *self)
{
    std::fprintf(stderr, "usage: %s [--workload block0|documents] [--lines N] [--repeat R] [--phase all|fill|write|naive|held|create|floor-qfile|floor-ofstream|floor-one-open] [--dir D] [--keep]\n", self);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    qint64 lines = 0;
    int repeat = 3;
    std::string phase = "all";
    QString dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            keep = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(argv[0]);
        if (arg == "--workload") {
            const std::string w = argv[++i];
            if (w == "block0")
                g_workload = Workload::Block0;
            else if (w == "documents")
                g_workload = Workload::Documents;
            else
                return usage(argv[0]);
        } else if (arg == "--lines")
            lines = std::atoll(argv[++i]);
        else if (arg == "--repeat")
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--phase")
            phase = argv[++i];
        else if (arg == "--dir")
            dir = QString::fromLocal8Bit(argv[++i]);
        else
            return usage(argv[0]);
    }
    if (lines == 0)
        lines = g_workload == Workload::Block0 ? 3'000'000 : 1000 * kLinesPerUnit;
    if (lines < 100)
        return usage(argv[0]);

    const bool ownDir = dir.isEmpty();
    if (ownDir) {
        char tmpl[] = "/tmp/livrano-bench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = QString::fromLocal8Bit(tmpl);
    } else if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }

    int rc = 0;
    if (phase != "all") {
        const Measure m = runGuarded(phase, lines, dir);
        if (!m.ok) {
            std::fprintf(stderr, "%s failed: %s\n", phase.c_str(), m.error);
            rc = 1;
        } else {
            std::printf("%s: %s lines, %s bytes, %.3f s wall, %.3f s cpu (%s lines/s), fill %.3f s, peak %.1f MiB%s",
                        phase.c_str(), qPrintable(withThousands(m.lines)), qPrintable(withThousands(m.bytes)), m.seconds, m.cpu,
                        qPrintable(withThousands(qint64(double(m.lines) / m.seconds))), m.fillSeconds,
                        double(m.peakKb) / 1024.0, m.identical ? "\n" : ", OUTPUT DIFFERS\n");
        }
    } else if (g_workload == Workload::Documents) {
        std::vector<Summary> results(kDocPhases.size());
        for (int r = 0; r < repeat; ++r) {
            // The streamed writer runs first: the others compare with or read its file.
            for (std::size_t i = 0; i < kDocPhases.size(); ++i) {
                const Measure m = runInChild(kDocPhases[i].name, lines, dir);
                std::printf("run %d %-16s %s\n", r + 1, kDocPhases[i].name,
                            m.ok ? qPrintable(QString::number(m.fillSeconds + m.seconds, 'f', 3) + QStringLiteral(" s")) : m.error);
                add(results[i], m, i < 2);
                if (!m.ok)
                    rc = 1;
            }
        }
        printDocumentsTable(results, lines, repeat, dir);
    } else {
        std::vector<Summary> results(kPhases.size());
        for (int r = 0; r < repeat; ++r) {
            // The writer runs first: the other phases read its file.
            for (std::size_t i = 1; i < kPhases.size(); ++i) {
                const Measure m = runInChild(kPhases[i].name, lines, dir);
                std::printf("run %d %-16s %s\n", r + 1, kPhases[i].name,
                            m.ok ? qPrintable(QString::number(m.seconds, 'f', 3) + QStringLiteral(" s")) : m.error);
                add(results[i], m);
                if (i == 1 && m.ok) {
                    // The writer's process also measured the fill.
                    Measure fill = m;
                    fill.seconds = m.fillSeconds;
                    fill.cpu = m.fillCpu;
                    fill.peakKb = m.fillPeakKb;
                    fill.lines = 3 * registersFor(lines);
                    add(results[0], fill);
                }
                if (!m.ok)
                    rc = 1;
            }
        }
        printTable(results, lines, repeat, dir);
    }

    if (keep) {
        std::printf("files kept in %s\n", qPrintable(dir));
        return rc;
    }
    for (const QString &name : {kWriterFile, kWriterFile + QStringLiteral(".tmp"), QStringLiteral("floor.txt"), QStringLiteral("naive.txt"), QStringLiteral("held.txt")})
        QFile::remove(QDir(dir).filePath(name));
    if (ownDir)
        QDir().rmdir(dir);
    return rc;
}

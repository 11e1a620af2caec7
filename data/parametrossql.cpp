// Named to positional parameters.
// A single pass over the text that knows quotes and comments.
#include "parametrossql.h"

namespace {

// Only ASCII letters and "_" can start a name, so a ":" followed by a digit, a blank or any other
// character is copied as written and never becomes a parameter.
bool inicioDeNome(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// After the first character, digits and "$" also continue the name; the scan of a parameter stops
// at the first character outside this set.
bool parteDeNome(QChar c)
{
    return inicioDeNome(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

} // namespace

SqlPosicional paraPosicional(const QString &sql)
{
    SqlPosicional r;
    r.texto.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // The whole quoted run is copied unchanged, so a ":x" inside 'it''s :x' stays text. An
        // unterminated quote leaves j at n, and qMin copies up to the end.
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            r.texto += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment is copied up to its LF but not including it; the LF is then copied by
            // the last branch.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            r.texto += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.texto += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons are copied together, so in "a::date" the second colon cannot start a
            // parameter named "date".
            r.texto += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && inicioDeNome(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && parteDeNome(sql[j]))
                ++j;
            // Each occurrence gets its own "?" and its own entry: "WHERE a = :id OR b = :Id" gives
            // "WHERE a = ? OR b = ?" and nomes ["ID", "ID"].
            r.nomes << sql.mid(i + 1, j - i - 1).toUpper();
            r.texto += u'?';
            i = j;
        } else {
            r.texto += c;
            ++i;
        }
    }
    return r;
}

// Masking of the password in the messages of the database layer.
#include "dberro.h"

#include <QRegularExpression>

QString mascaraSenha(QString mensagem)
{
    // A password parameter: its key, "=" or ":", and its value (quoted, or up to a blank or separator).
    static const QRegularExpression parametro(
        QStringLiteral(R"(\b(password|passwd|pwd|senha)(\s*[=:]\s*)('[^']*'|"[^"]*"|[^\s;,&)'"]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression endereco(QStringLiteral(R"((://[^\s:/@]+:)([^\s@/]+)@)"));
    mensagem.replace(parametro, QStringLiteral("\\1\\2********"));
    mensagem.replace(endereco, QStringLiteral("\\1********@"));
    return mensagem;
}

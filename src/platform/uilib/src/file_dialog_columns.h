#pragma once

#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

namespace UiLib::detail {

// The file dialog's views over its file-system model, with the size, type and date columns of
// files written in the interface's language (`language`, Qt's name: "zh_CN") rather than the
// machine's locale, which Qt's model reads. Only the dialog's own texts change: the application's
// locale, and so every other number, date and text of the client, stays as it is.
class InterfaceLanguageColumns : public QIdentityProxyModel {
public:
    InterfaceLanguageColumns(const QString& language, QObject* parent);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QLocale locale_;
    QString language_;
};

// The comment of a MIME type in `language` from the shared MIME database's own files (the
// database Qt reads answers only in the application's locale); empty when none has one.
QString mime_comment_in(const QString& mime_name, const QString& language);

}  // namespace UiLib::detail

/*
 * Rewrites the size, type and date cells of a file-system model in a given language and passes
 * other cells through. InterfaceLanguageColumns::data formats sizes and dates with its own locale
 * and asks mime_comment_in for the type's name, falling back to the model's text when there is
 * none.
 */
#include "file_dialog_columns.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace UiLib::detail {

namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

}  // namespace

QString mime_comment_in(const QString& mime_name, const QString& language) {
    if (mime_name.isEmpty() || language.isEmpty()) return {};
    // For "image/png" this looks for "mime/image/png.xml" in each data folder; the first file with
    // a matching comment wins.
    const QStringList files =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/") + mime_name + ".xml");
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        QXmlStreamReader xml(&file);
        // A malformed file ends the walk (atEnd) at its first error.
        while (!xml.atEnd()) {
            // The language must match exactly: a comment marked "zh" does not answer for "zh_CN".
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("comment") &&
                xml.attributes().value(QLatin1String("xml:lang")) == language)
                return xml.readElementText();
        }
    }
    return {};
}

InterfaceLanguageColumns::InterfaceLanguageColumns(const QString& language, QObject* parent)
    : QIdentityProxyModel(parent), locale_(language), language_(language) {}

QVariant InterfaceLanguageColumns::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // The three columns are adjacent, so a range check covers them; other roles, such as icons,
    // and other source models keep the base behaviour.
    if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() < kSizeColumn ||
        index.column() > kDateColumn)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    // Folders keep Qt's texts: its translation already names their type, and they have no size.
    if (info.isDir() && index.column() != kDateColumn) return QIdentityProxyModel::data(index, role);
    switch (index.column()) {
        case kSizeColumn:
            // The units Chinese software shows ("KB", "MB"), not Qt's "KiB".
            return locale_.formattedDataSize(info.size(), 2, QLocale::DataSizeTraditionalFormat);
        case kTypeColumn: {
            const QString comment = mime_comment_in(QMimeDatabase().mimeTypeForFile(info).name(), language_);
            return comment.isEmpty() ? QIdentityProxyModel::data(index, role) : comment;
        }
        // Only the date column is left here, after the range check above.
        default:
            return locale_.toString(info.lastModified(), QLocale::ShortFormat);
    }
}

}  // namespace UiLib::detail

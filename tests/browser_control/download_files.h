#pragma once

// Files of the download tests: random contents, and a file's bytes as read back.
#include <QFile>
#include <QRandomGenerator>
#include <filesystem>
#include <string>

inline std::string random_bytes(size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
}

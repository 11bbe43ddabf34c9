// The type the desktop gives a saved game, from the package's MIME description compiled beside
// the system's own types, as an installed system holds them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr char kSaveType[] = "application/x-corbelune-save";
constexpr char kSystemTypes[] = "/usr/share/mime/packages/freedesktop.org.xml";

// A data folder holding the system's types and ours, compiled; XDG_DATA_DIRS names it alone,
// before Qt or GIO first read the types.
class MimeTypeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        const QString packages = folder->filePath(QStringLiteral("data/mime/packages"));
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(QString::fromLatin1(kSystemTypes),
                                packages + QStringLiteral("/freedesktop.org.xml")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CL_MIME_XML),
                                packages + QStringLiteral("/org.example.Corbelune.xml")));
        QProcess update;
        update.start(QStringLiteral("update-mime-database"),
                     {folder->filePath(QStringLiteral("data/mime"))});
        ASSERT_TRUE(update.waitForFinished(60000));
        ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::exists(folder->filePath(QStringLiteral("data/mime/mime.cache"))));
        qputenv("XDG_DATA_DIRS", folder->filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", folder->filePath(QStringLiteral("home")).toLocal8Bit());
    }
    static void TearDownTestSuite() { delete folder; }

    // A file of the folder with the given bytes.
    static QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder->filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QTemporaryDir* folder;
};

QTemporaryDir* MimeTypeTest::folder = nullptr;

// A save is 120 bytes of binary state; an OpenCL kernel is text.
const QByteArray kSave(120, '\x01');
const QByteArray kKernel("__kernel void add(__global float* a) { a[0] += 1.0f; }\n");
constexpr char kOpenCl[] = "text/x-opencl-src";

struct Case {
    const char* name;
    const QByteArray* bytes;
    const char* type;
};
const Case kCases[] = {
    {"partie.CL", &kSave, kSaveType},
    {"Sans_Nom.CL", &kSave, kSaveType},
    {"kernel.cl", &kKernel, kOpenCl},
    {"KERNEL.CL", &kKernel, kOpenCl},
};

TEST_F(MimeTypeTest, QtTypesSavesAsOursAndOpenClSourcesAsOpenCl) {
    const QMimeDatabase types;
    for (const Case& c : kCases) {
        const QString path = Write(QString::fromLatin1(c.name), *c.bytes);
        EXPECT_EQ(types.mimeTypeForFile(path).name().toStdString(), c.type) << c.name;
    }
    // By its name alone, as a listing that reads no contents does.
    EXPECT_EQ(
        types.mimeTypeForFile(QStringLiteral("nowhere/Sans_Nom.CL"), QMimeDatabase::MatchExtension)
            .name()
            .toStdString(),
        kSaveType);
}

TEST_F(MimeTypeTest, GioTypesSavesAsOursAndOpenClSourcesAsOpenCl) {
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "gio is not installed";
    for (const Case& c : kCases) {
        const QString path = Write(QStringLiteral("gio ") + QString::fromLatin1(c.name), *c.bytes);
        QProcess gio;
        gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                          QStringLiteral("standard::content-type"), path});
        ASSERT_TRUE(gio.waitForFinished(60000));
        const QString answer = QString::fromUtf8(gio.readAllStandardOutput());
        EXPECT_TRUE(answer.contains(QStringLiteral("standard::content-type: ") +
                                    QString::fromLatin1(c.type) + u'\n'))
            << c.name << ": " << answer.toStdString() << gio.readAllStandardError().toStdString();
    }
}

}  // namespace

/*
 * Builds the part that the about box and the splash screen have in common: two pictures and the
 * text lines, each put at the place the caller gives, with the labels handed back for later use.
 */
#include "dialogs/AboutContent.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include "cards/ArtPaths.h"
#include "dialogs/AboutInfo.h"
#include "dialogs/DialogLook.h"

using namespace DialogLook;

namespace {

// The picture at the screen's resolution: its "@2x" drawing where a pixel is two or more
// device pixels, drawn at the same size, so that it stays sharp.
QPixmap ArtPicture(const QString& path) {
    // Any ratio above 1 tries the double drawing, so a screen at 1.25 gets it too, scaled down.
    if (qApp->devicePixelRatio() > 1.0) {
        QString fine = path;
        fine.insert(fine.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        QPixmap picture(fine);
        // A null pixmap means the double drawing could not be loaded; the plain one is used
        // instead.
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap(path);
}

QLabel* AddPicture(QWidget* parent, const char* path, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setPixmap(ArtPicture(QString::fromUtf8(path)));
    // The pixmap is stretched to the label's rectangle, so the geometry sets the size shown, and a
    // picture of other proportions would be distorted.
    label->setScaledContents(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

AboutLabels AddAboutContent(QWidget* panel, const AboutPlaces& places, const char* toolCaption) {
    AboutLabels labels;
    labels.Logo =
        AddPicture(panel, ArtPaths::kLogo, QRect(places.Logo, QSize(kLogoWidth, kLogoHeight)));
    labels.Title =
        AddPicture(panel, ArtPaths::kTitle, QRect(places.Title, QSize(kTitleWidth, kTitleHeight)));
    // This caption has no field in AboutLabels, so callers cannot reach it through the result.
    AddLabel(panel, QStringLiteral("Auteur: "), places.AuthorCaption.x(), places.AuthorCaption.y());
    labels.Author = AddLabel(panel, QString::fromUtf8(AboutInfo::kAuthor), places.Author.x(),
                             places.Author.y(), 0, Qt::AlignLeft, kLinePixels, true);
    labels.Address = AddLabel(panel, QString::fromUtf8(AboutInfo::kAddressLine), places.Address.x(),
                              places.Address.y());
    labels.Distribution = AddLabel(panel, QString::fromUtf8(AboutInfo::kDistributionLine),
                                   places.Distribution.x(), places.Distribution.y());
    // toolCaption must be UTF-8, as its accented letters are decoded that way.
    labels.ToolCaption = AddLabel(panel, QString::fromUtf8(toolCaption), places.ToolCaption.x(),
                                  places.ToolCaption.y());
    labels.Tool = AddLabel(panel, QString::fromUtf8(AboutInfo::kDevelopmentTool), places.Tool.x(),
                           places.Tool.y(), 0, Qt::AlignLeft, kLinePixels, true);
    SetTextColor(labels.Tool, kMaroon);
    return labels;
}

/*
 * Loads the program's pictures from the resources and checks that they are there, of the expected
 * size and not blank.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "cards/ArtPaths.h"

TEST(ProgramArt, EveryPictureIsInTheResourcesAtItsSize) {
    struct Case {
        const char* Path;
        QSize Size;
    };
    const Case cases[] = {
        {ArtPaths::kLogo, {90, 101}},        {ArtPaths::kTitle, {212, 37}},
        {ArtPaths::kMenuNewGame, {16, 16}},  {ArtPaths::kMenuStop, {16, 16}},
        {ArtPaths::kMenuLoad, {16, 16}},     {ArtPaths::kMenuSave, {16, 16}},
        {ArtPaths::kMenuSettings, {16, 16}}, {ArtPaths::kMenuHelp, {16, 16}},
        {ArtPaths::kIcon48, {48, 48}},       {ArtPaths::kIcon128, {128, 128}},
        {ArtPaths::kIcon256, {256, 256}},
    };
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.Path));
        // A picture that fails to load is a null image of size 0 x 0, so it fails here, and the
        // loop below then finds no pixel either.
        EXPECT_EQ(image.size(), c.Size) << c.Path;
        // Drawn, not empty: some opaque pixel in the middle row.
        bool opaque = false;
        for (int x = 0; x < image.width(); ++x)
            opaque = opaque || image.pixelColor(x, image.height() / 2).alpha() == 255;
        EXPECT_TRUE(opaque) << c.Path;
    }
    QFile svg(QString::fromLatin1(ArtPaths::kIconSvg));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // Looked at as text, so no SVG decoder is needed here.
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

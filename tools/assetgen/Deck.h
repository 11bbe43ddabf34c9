#pragma once

#include <QImage>
#include <QString>
#include <QSvgRenderer>
#include <memory>
#include <optional>
#include <vector>

// The SVG deck the faces and the back come from.
class Deck {
public:
    // Opens the deck (.svg or .svgz); nullopt with a message when it cannot.
    static std::unique_ptr<Deck> Open(const QString& path, QString* error);

    // The 53 pictures in CardNo order, then the back, each width x height.
    std::optional<std::vector<QImage>> RenderAll(int width, int height, int cornerSize,
                                                 QString* error);
    // One card, for the board art.
    QImage Render(int cardNo, int width, int height, int cornerSize);

    static QString ElementId(int picture);

private:
    explicit Deck(std::unique_ptr<QSvgRenderer> renderer) : Renderer(std::move(renderer)) {}
    std::unique_ptr<QSvgRenderer> Renderer;
};

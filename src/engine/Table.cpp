/*
 * Maps a counter look to its fill and digit colours; a value outside the enum gives
 * value-initialised ones.
 */
#include "engine/Table.h"

CounterColours ColoursOf(CounterLook look) {
    switch (look) {
        case CounterLook::Highlight: return {{255, 255, 0}, {0, 0, 0}};
        case CounterLook::AfterStake: return {{0x6F, 0xB7, 0xFF}, {255, 255, 255}};
        case CounterLook::AfterChange: return {{0xF8, 0xAC, 0x58}, {255, 255, 255}};
    }
    return {};
}

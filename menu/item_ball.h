#pragma once
// The coloured ball an item shows beside its name, chosen by the name's first character.

#include <string_view>

#include "menu/ascii_case.h"

enum class ItemBall { None, Green, Amber, Red };

// A-H green, I-P amber, Q-Z red, lower-case letters alike; any other first character (a digit,
// "&", punctuation, a byte outside ASCII) and an empty name get no ball.
constexpr ItemBall BallForName(std::string_view strName)
{
    if (strName.empty())
        return ItemBall::None;
    const char first = ostrel::AsciiUpper(strName.front());
    if (first >= 'A' && first < 'I')
        return ItemBall::Green;
    if (first >= 'I' && first < 'Q')
        return ItemBall::Amber;
    if (first >= 'Q' && first <= 'Z')
        return ItemBall::Red;
    return ItemBall::None;
}

// "green", "amber", "red" or "none", as the tree dump and the checker write it.
constexpr std::string_view BallName(ItemBall ball)
{
    switch (ball) {
    case ItemBall::Green: return "green";
    case ItemBall::Amber: return "amber";
    case ItemBall::Red: return "red";
    case ItemBall::None: break;
    }
    return "none";
}

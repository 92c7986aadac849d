#pragma once
// The theme colour a row of a robot screen is drawn in; `Content` is the card's own text colour. The screens
// map each name to the theme colour of the same name. Immutable constants; safe from any thread.

#include <boost/describe/enum.hpp>

namespace tallyvane::views::robots {

enum class ColourRole { Content, DarkGreen, DarkGray, Red, Orange, SkyBlue };
BOOST_DESCRIBE_ENUM(ColourRole, Content, DarkGreen, DarkGray, Red, Orange, SkyBlue)

}  // namespace tallyvane::views::robots

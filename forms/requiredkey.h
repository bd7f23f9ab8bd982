#pragma once
// Rows that need their key: the code tables and the detail grids of the photo windows store no row
// whose key field is empty. The navigator's post, and every move of the navigator or the grid that
// would store the row, are refused with "<the key column's title> megadása kötelező !!!" (caption
// "Figyelem:"), and the row stays for the key to be typed. After the navigator's "+" the focus goes
// into the new row's first cell, so that what the user types lands there.

#include <QString>

namespace lx {
class DBGrid;
class DBNavigator;
}  // namespace lx

namespace lx::forms {

// Puts the rule on the data source that `grid` and `navigator` share, and moves the focus into the
// grid after the navigator's "+". The key's title is the grid column's title of `field`.
void requireGridKey(lx::DBNavigator* navigator, lx::DBGrid* grid, const QString& field);

}  // namespace lx::forms

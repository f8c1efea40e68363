// The game's routines, entered by call_sub (or called directly where they take arguments),
// grouped by the file that holds them.
#pragma once

#include "runtime/statements.h"

namespace quarn::game {

// game/program.cpp: the entry and the error trap.
void program();            // the first step: start-up, then the main menu
void error_screen();       // the trap: error line and number at column 50, Enter ends

// flow/startup.cpp
void calibrate_speed();    // "Adjusting･･･", eleven timed busy loops, their median

// flow/title_menu.cpp
void opening_title();
void main_menu();          // never returns; choice 9 ends the program
void stage_choice();

// flow/options.cpp
void options_screen();

// flow/save_data.cpp
void load_save_data();
void save_data();

// flow/ranking.cpp
void top_ten_entry();
void ranking_screen();

// play/stage_file.cpp
Str stage_file_name(float stage_number);  // "data\s007.oto"
void load_stage();                        // result word in `choice`

// play/playfield.cpp
// The title in pieces of colour, "■ ヨ ミ ト ネ ■", at the cursor (menu and stage screen).
void put_title_pieces();
void draw_stage_screen();
void draw_field_from_layout();
void draw_cell(float column, float row, std::string_view text);  // both views, current colour
float read_cell(float column, float row);                        // the small view's byte
float next_value();                                              // the next-value draw
void next_piece();
void settle_field();
void reload_fall_countdown();
// Scaled drawing on the 800 x 528 design grid.
void gbox(float x1, float y1, float x2, float y2, float colour);
void gfill(float x1, float y1, float x2, float y2, float colour);
void gline(float x1, float y1, float x2, float y2, float colour, float pen_style = 65535);
// A box of the design grid, by its corners.
struct DesignBox {
    float x1, y1, x2, y2;
};
// The frames drawn around the views and the score panel, innermost ring.
inline constexpr DesignBox kSmallViewFrame{76, 129, 213, 457};
inline constexpr DesignBox kWideViewFrame{378, 132, 640, 461};
inline constexpr DesignBox kPanelFrame{35, 8, 254, 514};
// The box `ring` design units outside `inner`, drawn `ring` pixels outside where `inner`
// is drawn: frames nested one unit apart stay one pixel apart whatever the rounding.
void gbox_ring(const DesignBox& inner, float ring, float colour);
// A filled square whose design edges lie one unit inside lines of the grid: it is placed
// one pixel inside where those lines are drawn, so the rounding of a scale below 1 never
// lets it cover them.
void gfill_inside(float x1, float y1, float x2, float y2, float colour);
// The lines a dot lies between on the design grid: a view's frame, or the bar over its top row.
struct DotArea {
    float left_line, top_line, right_line, bottom_line;
};
// A dot of the design grid, scaled and rounded like every corner; a dot strictly between
// the lines of `area` stays strictly between them where rounding would put it on one.
void gdot(float x, float y, float colour, const DotArea& area);

// play/actions.cpp
void tick_loop();
void show_bullets();

// play/clearing.cpp
void match_vertical();
void match_horizontal();
// "g_" is for the bonus cell G, not "global": picking one up, and the wipe it sets off.
void g_pickup(float probe_col, float probe_row, float probe_code);
void g_wipe();

// play/stage_start.cpp
void start_stage();

// play/scoring.cpp
void play_game();
void add_score();
void stage_clear_check();
void pause_game();
void game_over();
void all_clear();

// play/endurance.cpp
void endurance_tick();

}  // namespace quarn::game

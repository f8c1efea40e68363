// The texts of the error-message library: a short explanation of every runtime error,
// handed out in CP932 through the library's one entry.
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

struct Message {
    int number;
    const char* text;  // UTF-8; converted to CP932 when asked for
};

constexpr Message kMessages[] = {
    {3, "呼び出していないサブルーチンから戻ろうとしました"},
    {5, "引数の値が範囲外です"},
    {6, "オーバーフローしました"},
    {7, "メモリが足りません"},
    {9, "配列の添字が範囲外です"},
    {10, "配列はすでに宣言されています"},
    {11, "0で割ろうとしました"},
    {13, "固定長文字列には代入できません"},
    {15, "文字列が長すぎます"},
    {16, "式が複雑すぎます（値スタックがいっぱいです）"},
    {19, "エラー処理中にプロシージャを抜けようとしました"},
    {27, "システムの処理に失敗しました"},
    {28, "この操作はサポートされていません"},
    {32, "サブルーチンの呼び出しが深すぎます"},
    {50, "ファイル番号が正しくありません"},
    {51, "ファイルモードが正しくありません"},
    {52, "ファイルはすでに開かれています"},
    {53, "デバイス名が正しくありません"},
    {54, "ファイルの終わりを越えて読もうとしました"},
    {55, "ファイル名が正しくありません"},
    {56, "ファイル番号が正しくありません"},
    {57, "ファイルが開かれていません"},
    {58, "数値の項目が空です"},
    {59, "ドライブがロックされています"},
    {60, "デバイスが正しくありません"},
    {61, "バッファがあふれました"},
    {63, "ファイルが見つかりません"},
    {64, "ファイルはすでに存在します"},
    {66, "これ以上ファイルを開けません"},
    {67, "ディスクがいっぱいか、書き込みに失敗しました"},
    {71, "ディスクの形式が正しくありません"},
    {72, "ドライブが準備できていません"},
    {73, "書き込みが禁止されています"},
    {75, "ファイルにアクセスできません"},
    {76, "エラー処理中に配列を宣言しようとしました"},
    {81, "スタックが足りません"},
    {82, "文字列領域を確保できません"},
    {89, "表示用のメモリが足りません"},
    {90, "この画面では実行できない操作です"},
    {98, "入力が中断されました"},
    {1000, "ウィンドウまたはオブジェクトがありません"},
    {1001, "オブジェクトはすでに作成されています"},
    {1002, "オブジェクトの種類が違います"},
    {1003, "ハンドル変数がありません"},
    {1004, "オブジェクトを作成できません"},
    {1005, "オブジェクトを作成できません"},
    {1006, "オブジェクトを作成できません"},
};

std::string to_cp932(const char* utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace

// The entry the runtime looks up by name: writes a NUL-terminated text for `number` into
// `buffer` (of `size` bytes) and returns nonzero, or returns 0 when it has none.
extern "C" __attribute__((visibility("default"))) int quarn_get_error_message(void*, int number, char* buffer,
                                                                              int size) __asm__("$PbGetErrMsg");
extern "C" int quarn_get_error_message(void*, int number, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    for (const Message& m : kMessages) {
        if (m.number != number) continue;
        std::string text = to_cp932(m.text);
        if (text.empty() || text.size() >= static_cast<size_t>(size)) return 0;
        std::memcpy(buffer, text.data(), text.size() + 1);
        return 1;
    }
    return 0;
}

// The encoding in which the window reads received bytes and writes text: chosen in the 设置 menu or the
// status bar, held by Codec.
#include "Application.h"
#include "EncodingMenu.h"
#include "TFrmMain.h"
#include "TextCodec.h"

void TFrmMain::BindEncoding() {
  EncodingChoice = new TEncodingMenu(MenuSettings, StatusBar, this);
  Codec = std::make_unique<TTextCodec>(EncodingChoice->Current());
  connect(EncodingChoice, &TEncodingMenu::Chosen, this,
          Guarded([this](TEncoding encoding) { Codec->SetEncoding(encoding); }));
}

// The kit's style: Fusion, with the few pictures Qt reads from its own files read as what they
// are. Left to itself, Qt's reader asks every image plugin installed (gif, ico, jpeg, svg)
// whether it reads a PNG, which loads each one as the first window is built.
#pragma once

#include <QProxyStyle>

class KitStyle : public QProxyStyle {
public:
	KitStyle();

	QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
	                   const QWidget* widget = nullptr) const override;
};

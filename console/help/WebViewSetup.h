#pragma once

class QUrl;
class QWebView;

// How every web view of the console is set up: scripts on (the service's pages
// need them), plug-ins off, no context menu, and every link the user
// activates handed to openExternalLink instead of being followed in the view.
void prepareWebView(QWebView *view);

// Opens an http or https address in the desktop's default browser; any other
// scheme is refused. True when the address was handed on.
bool openExternalLink(const QUrl &url);

// makecard: writes a synthetic punch-card image.
//   makecard OUT.png [--turned] [--scale S] [--no-frame F] [--blank] [GRID]
// GRID is 138 characters "0"/"1" (row by row); without it a sample card is drawn.
#include "CardImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: makecard OUT.png [--turned] [--scale S] [--no-frame F] "
                             "[--blank] [GRID]\n");
        return 2;
    }
    cardimage::CardDrawing drawing;
    drawing.grid = cardimage::makeGrid(3, 2, "2 5 13 20", "3,1 4,2 9,5 14,3 22,5");
    bool blank = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--turned")
            drawing.turned = true;
        else if (a == "--blank")
            blank = true;
        else if (a == "--scale" && i + 1 < argc)
            drawing.scale = std::atof(argv[++i]);
        else if (a == "--no-frame" && i + 1 < argc)
            drawing.pointFrames[static_cast<std::size_t>(std::atoi(argv[++i]) & 3)] = false;
        else if (a.size() == 138)
            drawing.grid = a;
        else {
            std::fprintf(stderr, "makecard: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    const cv::Mat img = blank ? cardimage::drawBlank(drawing.scale) : cardimage::drawCard(drawing);
    return cardimage::writeImage(argv[1], img) ? 0 : 1;
}
